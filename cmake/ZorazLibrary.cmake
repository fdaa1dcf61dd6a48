# zoraz_library_properties(TARGET [OUTPUT_NAME name] [NODELETE]): the properties every library of
# the tree shares, chosen by the target's kind.
#   static library   hidden symbols: it is linked into servers, which export only their entry
#                    points, so nothing of it may leak into a server's interface
#   shared library   one copy per process in the program folder: built as lib<OUTPUT_NAME>.so,
#                    every symbol resolved at link time, installed next to the programs ("$ORIGIN"
#                    finds it in the build tree and installed alike); NODELETE keeps it loaded
#                    once loaded, for libraries whose threads may outlive their last user
#   module           a server or test server: NAME.so without the "lib" prefix, hidden symbols,
#                    its own symbols bound inside it (-Bsymbolic) so two servers never mix them
function(zoraz_library_properties target)
  cmake_parse_arguments(ARG "NODELETE" "OUTPUT_NAME" "" ${ARGN})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "STATIC_LIBRARY")
    set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  elseif(type STREQUAL "SHARED_LIBRARY")
    if(ARG_OUTPUT_NAME)
      set_target_properties(${target} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT_NAME})
    endif()
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
    if(ARG_NODELETE)
      target_link_options(${target} PRIVATE -Wl,-z,nodelete)
    endif()
    install(TARGETS ${target} LIBRARY DESTINATION ${ZORAZ_INSTALL_DIR})
  elseif(type STREQUAL "MODULE_LIBRARY")
    set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".so"
      CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    target_link_options(${target} PRIVATE -Wl,--no-undefined -Wl,-Bsymbolic)
  else()
    message(FATAL_ERROR "zoraz_library_properties: ${target} is a ${type}, not a library")
  endif()
endfunction()
