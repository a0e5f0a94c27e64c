cmake_minimum_required(VERSION 3.25)
# A suite's tests named with time limits of their own get them once ctest has
# listed the suite, and the others keep the limit they were listed with; a
# name the suite does not have stops ctest and is named; a suite that is not
# built is left alone. Each tree in WORK stands for a folder of one suite
# whose tests `fast` and `slow` were listed with a limit of 60 s.

# Writes a tree `tree` whose suite list is `listed` ("-" for a suite not
# built) and whose named limits are `named`, then lists it with ctest into
# `listing`, `status` and `output`.
function(list_tree tree listed named)
  set(testfile "add_test(fast \"${CMAKE_COMMAND}\" -E true)\n")
  string(APPEND testfile "add_test(slow \"${CMAKE_COMMAND}\" -E true)\n"
                         "set_tests_properties(fast slow PROPERTIES TIMEOUT 60)\n")
  if(NOT listed STREQUAL "-")
    string(APPEND testfile "set(suite_TESTS [==[${listed}]==])\n")
  endif()
  string(APPEND testfile "set(suite suite)\n"
                         "set(named_time_limits [==[${named}]==])\n"
                         "include([==[${SCRIPT}]==])\n")
  file(REMOVE_RECURSE ${WORK}/${tree})
  file(WRITE ${WORK}/${tree}/CTestTestfile.cmake "${testfile}")
  execute_process(COMMAND ${CTEST} --show-only=json-v1 WORKING_DIRECTORY ${WORK}/${tree}
    OUTPUT_VARIABLE listing ERROR_VARIABLE output RESULT_VARIABLE status)
  set(listing "${listing}" PARENT_SCOPE)
  set(output "${output}" PARENT_SCOPE)
  set(status "${status}" PARENT_SCOPE)
endfunction()

# Fails unless the listing gives test number `index`, named `name`, the
# limit `expected`.
function(expect_limit index name expected)
  string(JSON listed_name GET "${listing}" tests ${index} name)
  string(JSON property_count LENGTH "${listing}" tests ${index} properties)
  math(EXPR last "${property_count} - 1")
  set(limit none)
  foreach(property RANGE ${last})
    string(JSON property_name GET "${listing}" tests ${index} properties ${property} name)
    if(property_name STREQUAL "TIMEOUT")
      string(JSON limit GET "${listing}" tests ${index} properties ${property} value)
    endif()
  endforeach()
  if(NOT listed_name STREQUAL name OR NOT limit EQUAL expected)
    message(SEND_ERROR "Test ${index} is ${listed_name} with a limit of ${limit}, not ${name} with ${expected}")
  endif()
endfunction()

list_tree(named "fast;slow" "slow;240")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest could not list a suite with a named limit:\n${output}")
endif()
expect_limit(0 fast 60)
expect_limit(1 slow 240)

list_tree(stale "fast;slow" "slow;240;gone;100")
if(status EQUAL 0 OR NOT output MATCHES "has no test of these names[^\n]*\n[ \n]*gone\n")
  message(SEND_ERROR "A limit named for a test the suite does not have was not reported:\n${output}")
endif()

list_tree(not_built - "slow;240")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest could not list a suite that is not built:\n${output}")
endif()
expect_limit(1 slow 60)
