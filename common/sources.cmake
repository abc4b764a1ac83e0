# Sources of common/ for the Contact library.
list(APPEND CONTACT_APP_SOURCES common/demarrage.cpp
  common/frmdepart.cpp common/frmdepart_suite.cpp common/connexionsbase.cpp common/dossierbase.cpp
  common/compagnons.cpp)
list(APPEND CONTACT_APP_SOURCES
  common/adresse.cpp
  common/bulles.cpp
  common/categories.cpp
  common/echelle.cpp
  common/fiche.cpp)
list(APPEND CONTACT_APP_SOURCES common/maj_bdd.cpp)
list(APPEND CONTACT_APP_SOURCES common/frmapropos.cpp)
list(APPEND CONTACT_APP_SOURCES common/menuscommuns.cpp)
# The pictures of the buttons and of the program (an icon theme packaged by Debian, see README).
list(APPEND CONTACT_APP_SOURCES common/icones.cpp data/icones/icones.qrc common/aide.cpp)
# Rules that the companion programs link too (no window of Contact).
list(APPEND CONTACT_REGLES_SOURCES common/schema.cpp common/fichierschemin.cpp common/telephone.cpp
  common/requetessysteme.cpp common/texteadresse.cpp common/lancement.cpp common/age.cpp)
