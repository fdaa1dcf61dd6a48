# zoraz_add_server(NAME SOURCES... [LIBS ...] [TEST]): an in-process component server, built as
# NAME.so (no "lib" prefix), exporting only the four server entry points. A TEST server is built
# for the test suites only: neither installed nor listed among the product's servers.
function(zoraz_add_server name)
  cmake_parse_arguments(ARG "TEST" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  zoraz_library_properties(${name})
  target_link_libraries(${name} PRIVATE zoraz_framework ${ARG_LIBS})
  if(NOT ARG_TEST)
    install(TARGETS ${name} LIBRARY DESTINATION ${ZORAZ_INSTALL_DIR})
    set_property(GLOBAL APPEND PROPERTY ZORAZ_SERVERS ${name})
  endif()
endfunction()
