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
