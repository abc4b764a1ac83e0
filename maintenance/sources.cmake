# The maintenance programs Gardolo and Utile: their rules join the shared rules library, their
# windows make a library of their own (linked by the two programs and their tests), apart from
# Contact's windows.
list(APPEND CONTACT_REGLES_SOURCES maintenance/reprise.cpp maintenance/reparation.cpp maintenance/sauvetage.cpp)
add_library(contact_maintenance STATIC maintenance/frmgardolo.cpp maintenance/frmutile.cpp)
target_include_directories(contact_maintenance PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(contact_maintenance PUBLIC contact_regles contact_platform Qt6::Widgets)
