# zoraz_add_server(NAME SOURCES... [LIBS ...]): an in-process component server, built as
# NAME.so (no "lib" prefix), exporting only the four server entry points.
function(zoraz_add_server name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so"
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${name} PRIVATE zoraz_framework ${ARG_LIBS})
  target_link_options(${name} PRIVATE -Wl,--no-undefined -Wl,-Bsymbolic)
  install(TARGETS ${name} LIBRARY DESTINATION ${ZORAZ_INSTALL_DIR})
  set_property(GLOBAL APPEND PROPERTY ZORAZ_SERVERS ${name})
endfunction()
