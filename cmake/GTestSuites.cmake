# Run by ctest before testing (a test include file): lists the suites of one GoogleTest
# executable and adds one test per suite. A process per suite rather than per case keeps
# the start-up of a sanitized executable (most of a short case's time) off every case, while
# suites still cannot leak process-wide state into one another.
#
# Expects: QVS_TEST_EXECUTABLE, QVS_TEST_WORKING_DIR, QVS_TEST_TIMEOUT, QVS_TEST_COST (how early
# ctest should start the suites when it has no timings of its own yet), QVS_TEST_LONG_SUITES (a
# regular expression, maybe empty) and QVS_TEST_LONG_TIMEOUT, the bound of the suites it matches.
if(NOT EXISTS "${QVS_TEST_EXECUTABLE}")
  add_test("${QVS_TEST_EXECUTABLE}_NOT_BUILT" "${QVS_TEST_EXECUTABLE}_NOT_BUILT")
  return()
endif()
execute_process(COMMAND "${QVS_TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${QVS_TEST_WORKING_DIR}"
  TIMEOUT 60
  RESULT_VARIABLE listed
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE listing_errors)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "Cannot list the tests of ${QVS_TEST_EXECUTABLE}:\n${listing}${listing_errors}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # Suite lines start in the first column and end with a dot; cases are indented below them.
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    set(timeout "${QVS_TEST_TIMEOUT}")
    if(NOT QVS_TEST_LONG_SUITES STREQUAL "" AND suite MATCHES "${QVS_TEST_LONG_SUITES}")
      set(timeout "${QVS_TEST_LONG_TIMEOUT}")
    endif()
    add_test("${suite}" "${QVS_TEST_EXECUTABLE}" "--gtest_filter=${suite}.*" "--gtest_brief=1")
    set_tests_properties("${suite}" PROPERTIES WORKING_DIRECTORY "${QVS_TEST_WORKING_DIR}"
      TIMEOUT "${timeout}" COST "${QVS_TEST_COST}")
  endif()
endforeach()
