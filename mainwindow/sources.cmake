# Sources of mainwindow/ for the Contact library.
list(APPEND CONTACT_APP_SOURCES mainwindow/listeimprimee.cpp mainwindow/recherche.cpp mainwindow/frmclavier.cpp
  mainwindow/frmcalendrier.cpp mainwindow/frmimprime.cpp)
