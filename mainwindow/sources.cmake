# Sources of mainwindow/ for the Contact library.
list(APPEND CONTACT_APP_SOURCES mainwindow/listeimprimee.cpp)
