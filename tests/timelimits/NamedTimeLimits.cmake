# Run by ctest after a suite's tests are listed into `<suite>_TESTS`: sets the
# time limit of each test named in `named_time_limits` (pairs of a test's name
# and its limit in seconds). A name the suite does not have stops ctest, so a
# test renamed or removed cannot leave a limit behind unseen. A suite that is
# not built has no list, and ctest reports it as not built.
cmake_policy(VERSION 3.25)
if(NOT DEFINED ${suite}_TESTS)
  return()
endif()
set(missing "")
while(named_time_limits)
  list(POP_FRONT named_time_limits test limit)
  if(test IN_LIST ${suite}_TESTS)
    set_tests_properties("${test}" PROPERTIES TIMEOUT ${limit})
  else()
    list(APPEND missing "${test}")
  endif()
endwhile()
if(missing)
  list(JOIN missing "\n  " named)
  message(FATAL_ERROR "${suite} has no test of these names, which are given time limits of their own:\n  ${named}")
endif()
