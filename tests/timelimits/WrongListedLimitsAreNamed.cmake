cmake_minimum_required(VERSION 3.25)
# The check that each test of a suite has the limit its quiet time gives, run
# on small test trees in WORK. Suite `built` runs CMAKE_COMMAND and names
# `slow` (and, in the second tree, `gone`) with 440 s, others have 360 s;
# suite `silent` is built (CTEST) but lists nothing in the second tree; suite
# `absent` is not built. The check passes the tree whose limits are right,
# and on the other names exactly the test left at 360 s where its name gives
# 440 s (the named limits not applied), the test of another limit, the named
# test not listed and the built suite with no test listed.

# Writes a tree `tree` whose tests are `tests` (names and limits in pairs) and
# whose table names `named` in suite `built`, then runs the check on it into
# `status` and `output`.
function(check_tree tree tests named silent_tests)
  set(testfile "")
  while(tests)
    list(POP_FRONT tests name limit)
    string(APPEND testfile "add_test(${name} \"${CMAKE_COMMAND}\" -E true)\n"
                           "set_tests_properties(${name} PROPERTIES TIMEOUT ${limit})\n")
  endwhile()
  foreach(name IN LISTS silent_tests)
    string(APPEND testfile "add_test(${name} \"${CTEST}\" --version)\n"
                           "set_tests_properties(${name} PROPERTIES TIMEOUT 360)\n")
  endforeach()
  string(CONCAT table "set(floor 360)\nset(suites built silent absent)\n"
                     "set(built_program [==[${CMAKE_COMMAND}]==])\nset(built_named [==[${named}]==])\n"
                     "set(silent_program [==[${CTEST}]==])\nset(silent_named \"\")\n"
                     "set(absent_program [==[${WORK}/${tree}/absent]==])\nset(absent_named [==[never;440]==])\n")
  file(REMOVE_RECURSE ${WORK}/${tree})
  file(WRITE ${WORK}/${tree}/CTestTestfile.cmake "${testfile}")
  file(WRITE ${WORK}/${tree}/table.cmake "${table}")
  # The log of a ctest run going on in the tree, which the check leaves alone.
  set(run_log ${WORK}/${tree}/Testing/Temporary/LastTest.log)
  file(WRITE ${run_log} "the log of the run")
  execute_process(COMMAND ${CMAKE_COMMAND} -DCTEST=${CTEST} -DBUILD_TREE=${WORK}/${tree}
    -DLISTING_FOLDER=${WORK}/${tree}-listing -DTABLE=${WORK}/${tree}/table.cmake -P ${CHECK}
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
  set(output "${output}" PARENT_SCOPE)
  set(status "${status}" PARENT_SCOPE)
  file(READ ${run_log} log)
  if(NOT log STREQUAL "the log of the run")
    message(SEND_ERROR "The check replaced the log of the ctest run in ${tree}")
  endif()
endfunction()

check_tree(right-limits "fast;360;slow;440" "slow;440" "quiet")
if(NOT status EQUAL 0)
  message(SEND_ERROR "The check refused a tree whose tests have their limits:\n${output}")
endif()

check_tree(wrong-limits "fast;600;slow;360;kept;360" "slow;440;gone;440" "")
if(status EQUAL 0)
  message(FATAL_ERROR "The check passed a tree whose tests lack their limits:\n${output}")
endif()
# ctest lists a limit as a decimal: 600.0.
foreach(wrong "fast of built: 600(\\.0)? s, not 360 s" "slow of built: 360(\\.0)? s, not 440 s"
              "gone of built: not listed" "silent: no test listed")
  if(NOT output MATCHES "\n +${wrong}")
    message(SEND_ERROR "The check did not name \"${wrong}\":\n${output}")
  endif()
endforeach()
foreach(right kept absent never)
  if(output MATCHES "\n +${right}[ :]")
    message(SEND_ERROR "The check named ${right}, which is right or not built:\n${output}")
  endif()
endforeach()
