# Sources of envelopes/ for the Contact library.
list(APPEND CONTACT_APP_SOURCES
  envelopes/carnet.cpp
  envelopes/disposition.cpp
  envelopes/enveloppe.cpp
  envelopes/fichiers.cpp
  envelopes/frmcarnet.cpp
  envelopes/frmconfigure.cpp
  envelopes/frmoptions.cpp
  envelopes/frmplivane.cpp
  envelopes/frmplivane_menus.cpp
  envelopes/frmtaille.cpp
  envelopes/frmvueav.cpp
  envelopes/nouveaucontact.cpp
  envelopes/options.cpp
)
