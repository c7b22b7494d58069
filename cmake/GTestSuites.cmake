# Run after a test program is linked (cmake -P): lists the program's test
# suites and writes one ctest test per suite, named after the suite and run as
# `<program> --gtest_filter=<suite>.*`. A process per suite instead of per
# test: starting a sanitizer-instrumented program costs about half a second.
#
# Input: SETTINGS, a file written when the build was configured; it sets
#   TEST_EXECUTABLE, TEST_EMULATOR (list, may be empty), TEST_WORKING_DIR,
#   TEST_PROPERTIES (list of property/value pairs, values bracket-quoted by
#   the caller) and CTEST_FILE (the file to write).
include("${SETTINGS}")

execute_process(
  COMMAND ${TEST_EMULATOR} "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${TEST_WORKING_DIR}"
  TIMEOUT 120
  OUTPUT_VARIABLE _listing
  ERROR_VARIABLE _errors
  RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${_result}):\n"
                      "${_listing}\n${_errors}")
endif()

# Suite lines start in the first column and end with a dot, maybe followed
# by a comment naming the type parameter; test lines are indented.
string(REPLACE ";" "\\;" _listing "${_listing}")
string(REPLACE "\n" ";" _lines "${_listing}")
set(_suites "")
foreach(_line IN LISTS _lines)
  if(_line MATCHES "^([^ #][^ .]*)\\.( .*)?$")
    list(APPEND _suites "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES _suites)
if(NOT _suites)
  message(FATAL_ERROR "${TEST_EXECUTABLE} lists no tests")
endif()

set(_command "")
foreach(_part IN LISTS TEST_EMULATOR)
  string(APPEND _command " [==[${_part}]==]")
endforeach()
string(APPEND _command " [==[${TEST_EXECUTABLE}]==]")

set(_text "")
foreach(_suite IN LISTS _suites)
  string(APPEND _text
    "add_test([==[${_suite}]==]${_command} [==[--gtest_filter=${_suite}.*]==])\n"
    "set_tests_properties([==[${_suite}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]"
    " ${TEST_PROPERTIES})\n")
endforeach()
file(WRITE "${CTEST_FILE}" "${_text}")
