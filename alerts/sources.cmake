# Sources of alerts/ for the Contact library.
list(APPEND CONTACT_APP_SOURCES alerts/frmoptionsulbo.cpp alerts/fetes.cpp)
# The due rule, the due list, Alarme.ini and the calendar: shared with the alert tool.
list(APPEND CONTACT_REGLES_SOURCES alerts/echeances.cpp alerts/calendrier.cpp alerts/alarme.cpp)
