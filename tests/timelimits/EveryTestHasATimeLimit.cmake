# Lists the tests of BUILD_TREE as ctest would run them and fails naming each
# one without a time limit: no TIMEOUT, or one that is not a positive number,
# since ctest takes a TIMEOUT of 0 as no limit at all.
include(${CMAKE_CURRENT_LIST_DIR}/ListBuildTree.cmake)
list_build_tree(listing)
string(JSON count LENGTH "${listing}" tests)
if(count EQUAL 0)
  message(FATAL_ERROR "ctest listed no test in ${BUILD_TREE}")
endif()
set(untimed "")
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
  # Each lookup parses the JSON it is given: the test's own entry is taken
  # out once, so the listing is not parsed again for each of its properties.
  string(JSON test GET "${listing}" tests ${index})
  string(JSON name GET "${test}" name)
  listed_time_limit("${test}" limit)
  # A comparison with a word that is not a number is false.
  if(NOT limit GREATER 0)
    list(APPEND untimed "${name} (TIMEOUT ${limit})")
  endif()
endforeach()
if(untimed)
  list(JOIN untimed "\n  " named)
  message(FATAL_ERROR "These tests have no time limit:\n  ${named}")
endif()
message(STATUS "All ${count} tests have a time limit")
