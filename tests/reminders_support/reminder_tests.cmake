# zoraz_add_reminder_tests(NAME LABEL label SERVER server LOGIC library CORPUS_DEFINE macro
#                          SOURCES sources...): a reminder's test program, run over the real
# kernel, timer server, recording voice and `server` (and the speech server when it is part of
# the build); `macro` names the folder of the data file seed corpus; the tests carry `label`.
include(${CMAKE_CURRENT_LIST_DIR}/fuzz.cmake)

function(zoraz_add_reminder_tests name)
  cmake_parse_arguments(ARG "" "LABEL;SERVER;LOGIC;CORPUS_DEFINE" "SOURCES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LOGIC} zoraz_reminder_test_support zoraz_qt_test_main
    zoraz_wav_reader Qt6::Widgets)
  target_compile_definitions(${name} PRIVATE ${ARG_CORPUS_DEFINE}="${CMAKE_CURRENT_SOURCE_DIR}/corpus")
  add_dependencies(${name} Hubcore ${ARG_SERVER} Ticklet RecordingSpeech zorazctl)
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL zoraz_reminder_test_depends ${name} Sayfold)
  gtest_discover_tests(${name} PROPERTIES LABELS ${ARG_LABEL} DISCOVERY_TIMEOUT 60)
endfunction()
