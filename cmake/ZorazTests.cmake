# zoraz_discover_tests(TARGET LABEL label [ENVIRONMENT NAME=value]): registers every test of a
# GoogleTest executable with CTest, the same way in every test folder.
#   LABEL        the suite's label, for `ctest -L`
#   ENVIRONMENT  a variable every test of the executable runs with
# In a build with AddressSanitizer (ZORAZ_SANITIZERS), every test also gets the tree's
# LeakSanitizer suppressions (cmake/lsan.supp) appended to LSAN_OPTIONS, so a plain `ctest`
# needs no hand-set variable; leak detection itself stays on.
# Two pitfalls of gtest_discover_tests are handled here once:
#   - its own keywords end the PROPERTIES list, so a property written after DISCOVERY_TIMEOUT
#     (ENVIRONMENT, say) is dropped without a word; here the properties come last;
#   - by default it writes each parameter's printed value into the test name, which for a case
#     struct is a dump of its bytes and pointers, different in every build. NO_PRETTY_VALUES
#     keeps the name the suite gives its case (every instantiation names its cases, and every
#     case struct has a PrintTo for the failure messages).
set(ZORAZ_LSAN_SUPPRESSIONS "${CMAKE_CURRENT_LIST_DIR}/lsan.supp")

function(zoraz_discover_tests target)
  cmake_parse_arguments(ARG "" "LABEL" "ENVIRONMENT" ${ARGN})
  if(NOT ARG_LABEL)
    message(FATAL_ERROR "zoraz_discover_tests(${target}): LABEL is missing")
  endif()
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zoraz_discover_tests(${target}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  set(properties LABELS ${ARG_LABEL})
  if(ARG_ENVIRONMENT)
    # One variable: gtest_discover_tests splits a list-valued property on its way through the
    # discovery step (each element turns into a property name of its own), so a second
    # variable would be dropped again. Refused here rather than lost.
    list(LENGTH ARG_ENVIRONMENT count)
    if(count GREATER 1)
      message(FATAL_ERROR "zoraz_discover_tests(${target}): one ENVIRONMENT variable at most")
    endif()
    list(APPEND properties ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
  if(ZORAZ_SANITIZERS MATCHES "address|leak")
    # A property of its own, not a second ENVIRONMENT entry (see above). The sanitizers read
    # ':' as a separator, so appending to a value set by hand keeps that value's options.
    list(APPEND properties ENVIRONMENT_MODIFICATION
         "LSAN_OPTIONS=string_append::suppressions=${ZORAZ_LSAN_SUPPRESSIONS}")
  endif()
  gtest_discover_tests(${target}
    NO_PRETTY_VALUES
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${properties})
endfunction()
