# Sources of alerttool/.
# What the alert tool computes before its window (settings, due list text, themes, the theme's
# write into Alarme.ini), without any window.
list(APPEND CONTACT_REGLES_SOURCES alerttool/listealertes.cpp)
# The window of Alerte, linked by its program, its tests and the benchmark only.
add_library(alerte_fenetres STATIC alerttool/frmulbo.cpp alerttool/alerte.qrc)
target_include_directories(alerte_fenetres PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(alerte_fenetres PUBLIC contact_regles contact_platform Qt6::Widgets)
