# contact_add_test(NAME SOURCES ... [LIBS ...])
# A QtTest executable run by CTest; GUI tests use the offscreen platform.
function(contact_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;CONTACT_SOURCE_DIR=${CMAKE_SOURCE_DIR};CONTACT_FIXTURES_DIR=${CMAKE_SOURCE_DIR}/tests/fixtures;CONTACT_BIN_DIR=${CONTACT_BIN_DIR}"
    TIMEOUT 300)
endfunction()

# contact_add_test_bureau(NAME SOURCES ... [LIBS ...])
# A test of window placement and moving: it starts its own X server and window manager
# (tests/bureau.h) and runs on it through xcb; skipped with the reason where they cannot start.
function(contact_add_test_bureau name)
  contact_add_test(${name} ${ARGN})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;CONTACT_SOURCE_DIR=${CMAKE_SOURCE_DIR};CONTACT_FIXTURES_DIR=${CMAKE_SOURCE_DIR}/tests/fixtures;CONTACT_BIN_DIR=${CONTACT_BIN_DIR}"
    TIMEOUT 300 LABELS bureau)
endfunction()
