# Sources of entry/ for the Contact library.
list(APPEND CONTACT_APP_SOURCES
  entry/codespostaux.cpp
  entry/expediteurs.cpp
  entry/fichecontact.cpp
  entry/frmcode.cpp
  entry/frmcp.cpp
  entry/frmnewmod.cpp
  entry/frmnouveau.cpp
  entry/majcategories.cpp
  entry/saisieadresse.cpp
  entry/titres.cpp)
# The towns' rule is shared with the take-over of the older products.
list(APPEND CONTACT_REGLES_SOURCES entry/villes.cpp)
