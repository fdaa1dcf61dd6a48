# zoraz_add_folders(FOLDERS dir... [ALL_OF parent...]): add_subdirectory for every listed folder
# (relative to the current source folder), in order. Both ways a folder can be forgotten fail
# the configure instead of silently leaving its targets and tests out:
#   - a listed folder that does not exist (add_subdirectory refuses it);
#   - with ALL_OF, a folder under `parent` ("." for the current one) that has a CMakeLists.txt
#     but is not listed.
function(zoraz_add_folders)
  cmake_parse_arguments(ARG "" "" "FOLDERS;ALL_OF" ${ARGN})
  foreach(dir IN LISTS ARG_FOLDERS)
    add_subdirectory(${dir})
  endforeach()
  foreach(parent IN LISTS ARG_ALL_OF)
    file(GLOB found RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${parent}/*/CMakeLists.txt)
    foreach(file IN LISTS found)
      get_filename_component(dir ${file} DIRECTORY)
      string(REGEX REPLACE "^\\./" "" dir "${dir}")
      if(NOT dir IN_LIST ARG_FOLDERS)
        message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${dir} has a CMakeLists.txt but is not listed "
                            "in ${CMAKE_CURRENT_LIST_FILE}")
      endif()
    endforeach()
  endforeach()
endfunction()

# zoraz_add_product_target(NAME SKIP folder...): NAME builds every target the build would build
# by default except those defined in the skipped folders (and below): with tests and benchmarks
# skipped, what an installation needs. Called once every folder has been added, so a new module
# is part of it without being named anywhere.
function(zoraz_add_product_target name)
  cmake_parse_arguments(ARG "" "" "SKIP" ${ARGN})
  set(skipped "")
  foreach(dir IN LISTS ARG_SKIP)
    list(APPEND skipped ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
  endforeach()
  set(pending ${CMAKE_CURRENT_SOURCE_DIR})
  set(product "")
  while(pending)
    list(POP_FRONT pending dir)
    if(dir IN_LIST skipped)
      continue()
    endif()
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      get_target_property(excluded ${target} EXCLUDE_FROM_ALL)
      if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT excluded)
        list(APPEND product ${target})
      endif()
    endforeach()
    get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND pending ${children})
  endwhile()
  add_custom_target(${name})
  add_dependencies(${name} ${product})
endfunction()
