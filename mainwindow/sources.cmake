# Sources of mainwindow/ for the Contact library.
list(APPEND CONTACT_APP_SOURCES
  mainwindow/affichage.cpp
  mainwindow/arbre.cpp
  mainwindow/arbrecontacts.cpp
  mainwindow/frmcontact.cpp
  mainwindow/frmcontact_fiches.cpp
  mainwindow/frmcontact_menus.cpp
  mainwindow/frmloupe.cpp
  mainwindow/liens.cpp
  mainwindow/menus.cpp
)
