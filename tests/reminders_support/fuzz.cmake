# libFuzzer targets for the reminders' data file readers. They need clang; the bodies are plain
# functions that the ordinary test suites also run over the seed corpora, so CI exercises them
# with any compiler. To fuzz:
#   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DZORAZ_FUZZ=ON
#   cmake --build build-fuzz --target fuzz_pill_file fuzz_appt_file
#   mkdir -p /tmp/pills && cp tests/med/corpus/* /tmp/pills
#   build-fuzz/bin/fuzz_pill_file -max_total_time=300 /tmp/pills
option(ZORAZ_FUZZ "Build the libFuzzer targets of the data file readers (needs clang)" OFF)
if(ZORAZ_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "ZORAZ_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
endif()

# zoraz_add_fuzz_target(NAME SOURCES...): the reader's own sources are listed so that they are
# built with the fuzzer's coverage instrumentation too.
function(zoraz_add_fuzz_target name)
  if(NOT ZORAZ_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARGN})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE zoraz_interfaces)
endfunction()

# Builds `test` after the optional servers it loads when they are part of the build.
function(zoraz_reminder_test_depends test)
  foreach(server IN LISTS ARGN)
    if(TARGET ${server})
      add_dependencies(${test} ${server})
    endif()
  endforeach()
endfunction()
