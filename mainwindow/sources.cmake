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
  mainwindow/listeimprimee.cpp
  mainwindow/recherche.cpp
  mainwindow/frmclavier.cpp
  mainwindow/frmcalendrier.cpp
  mainwindow/frmimprime.cpp
  mainwindow/frmtaillepg.cpp
  mainwindow/protection.cpp
  mainwindow/appel.cpp
  mainwindow/frmcontact_commandes.cpp
  mainwindow/frmcontact_cycle.cpp
  mainwindow/frmcontact_vues.cpp
)
