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
