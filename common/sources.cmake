# Sources of common/ for the Contact library.
list(APPEND CONTACT_APP_SOURCES common/schema.cpp)
list(APPEND CONTACT_APP_SOURCES common/telephone.cpp)
list(APPEND CONTACT_APP_SOURCES common/maj_bdd.cpp)
