# Sources of notes/.
# The note files and their due rule, shared with Alerte (no window).
list(APPEND CONTACT_REGLES_SOURCES notes/fichiersnotes.cpp)
# The windows of Memorette, linked by its program and its tests only.
set(MEMORETTE_SOURCES notes/frmmemorette.cpp)
find_package(Qt6 REQUIRED COMPONENTS Network)
add_library(memorette_fenetres STATIC ${MEMORETTE_SOURCES})
target_include_directories(memorette_fenetres PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(memorette_fenetres PUBLIC contact_regles contact_platform Qt6::Widgets Qt6::Network)
