# Sources of envelopes/ for the Contact library.
list(APPEND CONTACT_APP_SOURCES
  envelopes/frmplivane.cpp
  envelopes/frmplivane_menus.cpp
  envelopes/options.cpp
)
