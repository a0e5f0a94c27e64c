cmake_minimum_required(VERSION 3.25)
# Lists the tests of BUILD_TREE as ctest would run them and fails naming each
# test of a suite listed from its program whose time limit is not the one
# TABLE gives it: the limit of its name in `<suite>_named`, pairs of a test's
# name and its limit, else `floor`. A test is of the suite whose program
# (`<suite>_program`) it runs. A named test a built suite does not list, and a
# built suite none of whose tests is found, are named too, so that the check
# cannot pass by finding nothing to check. A suite that is not built is left
# to the check that every test has a limit.
include(${TABLE})
include(${CMAKE_CURRENT_LIST_DIR}/ListBuildTree.cmake)
list_build_tree(listing)

set(programs "")
foreach(suite IN LISTS suites)
  list(APPEND programs "${${suite}_program}")
  set(${suite}_found "")
endforeach()

set(wrong "")
string(JSON count LENGTH "${listing}" tests)
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
  # The test's own entry is taken out once, as in EveryTestHasATimeLimit.cmake.
  string(JSON test GET "${listing}" tests ${index})
  string(JSON program ERROR_VARIABLE no_command GET "${test}" command 0)
  if(no_command)
    continue()
  endif()
  list(FIND programs "${program}" suite_index)
  if(suite_index EQUAL -1)
    continue()
  endif()
  list(GET suites ${suite_index} suite)
  string(JSON name GET "${test}" name)
  list(APPEND ${suite}_found "${name}")
  set(expected ${floor})
  list(FIND ${suite}_named "${name}" named_index)
  if(NOT named_index EQUAL -1)
    math(EXPR limit_index "${named_index} + 1")
    list(GET ${suite}_named ${limit_index} expected)
  endif()
  listed_time_limit("${test}" limit)
  if(NOT limit EQUAL expected)
    list(APPEND wrong "${name} of ${suite}: ${limit} s, not ${expected} s")
  endif()
endforeach()

foreach(suite IN LISTS suites)
  if(NOT EXISTS "${${suite}_program}")
    message(STATUS "${suite} is not built: its limits are not checked")
    continue()
  endif()
  if(NOT ${suite}_found)
    list(APPEND wrong "${suite}: no test listed from ${${suite}_program}")
  endif()
  set(named "${${suite}_named}")
  while(named)
    list(POP_FRONT named name limit)
    if(NOT name IN_LIST ${suite}_found)
      list(APPEND wrong "${name} of ${suite}: not listed, yet named with a limit of ${limit} s")
    endif()
  endwhile()
endforeach()

if(wrong)
  list(JOIN wrong "\n  " named)
  message(FATAL_ERROR "These tests of suites listed from their programs lack the limit their quiet time gives:\n"
                      "  ${named}")
endif()
list(LENGTH suites suite_count)
message(STATUS "Every test of the ${suite_count} suites has the limit its quiet time gives")
