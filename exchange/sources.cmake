# Sources of exchange/ for the Contact library.
list(APPEND CONTACT_APP_SOURCES
  exchange/contacttxt.cpp
  exchange/excel.cpp
  exchange/frmcontact_echanges.cpp
  exchange/frmliaison.cpp
  exchange/liaison.cpp)
