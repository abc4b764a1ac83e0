# Sources of alerts/ for the Contact library.
list(APPEND CONTACT_APP_SOURCES alerts/frmoptionsulbo.cpp)
