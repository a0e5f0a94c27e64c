cmake_minimum_required(VERSION 3.25)
# The check of every test's time limit, run on a small test tree in WORK
# whose tests have each kind of TIMEOUT, fails and names exactly those that
# ctest would let run for ever: none given, 0, below 0 or not a number.
# Each case: a test's name, its TIMEOUT ("" for none), whether it is named.
set(cases
  "unlimited||named"
  "zero|0|named"
  "negative|-5|named"
  "word|soon|named"
  "a_minute|60|kept"
  "half_a_second|0.5|kept")

set(tree ${WORK}/untimed-tests-are-named)
file(REMOVE_RECURSE ${tree})
set(testfile "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 name)
  list(GET case 1 timeout)
  string(APPEND testfile "add_test(${name} \"${CMAKE_COMMAND}\" -E true)\n")
  if(NOT timeout STREQUAL "")
    string(APPEND testfile "set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout})\n")
  endif()
endforeach()
file(WRITE ${tree}/CTestTestfile.cmake "${testfile}")
# The log of a ctest run going on in the tree, which the check leaves alone.
set(run_log ${tree}/Testing/Temporary/LastTest.log)
file(WRITE ${run_log} "the log of the run")

execute_process(COMMAND ${CMAKE_COMMAND} -DCTEST=${CTEST} -DBUILD_TREE=${tree} -DLISTING_FOLDER=${tree}-listing -P ${CHECK}
  OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
if(status EQUAL 0)
  message(FATAL_ERROR "The check passed a tree with tests that have no time limit:\n${output}")
endif()
file(READ ${run_log} log)
if(NOT log STREQUAL "the log of the run")
  message(SEND_ERROR "The check replaced the log of the ctest run in the tree it lists")
endif()
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 name)
  list(GET case 2 expected)
  set(named FALSE)
  if(output MATCHES "\n +${name}[ \n]")
    set(named TRUE)
  endif()
  if(expected STREQUAL "named" AND NOT named)
    message(SEND_ERROR "The check did not name the test ${name}:\n${output}")
  elseif(expected STREQUAL "kept" AND named)
    message(SEND_ERROR "The check named the test ${name}, which has a time limit:\n${output}")
  endif()
endforeach()
