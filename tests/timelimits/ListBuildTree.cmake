# Lists the tests of BUILD_TREE as ctest would run them into `listing`, from
# LISTING_FOLDER, a folder of the caller's own that takes in the build tree:
# ctest writes the log of what it does where it is run, and run in the build
# tree it would replace the log of the ctest run this check is part of.
function(list_build_tree listing)
  file(REMOVE_RECURSE ${LISTING_FOLDER})
  file(WRITE ${LISTING_FOLDER}/CTestTestfile.cmake "subdirs([==[${BUILD_TREE}]==])\n")
  execute_process(COMMAND ${CTEST} --show-only=json-v1 WORKING_DIRECTORY ${LISTING_FOLDER}
    OUTPUT_VARIABLE tests ERROR_VARIABLE errors RESULT_VARIABLE listed)
  if(NOT listed EQUAL 0)
    message(FATAL_ERROR "ctest could not list the tests of ${BUILD_TREE}:\n${errors}")
  endif()
  set(${listing} "${tests}" PARENT_SCOPE)
endfunction()

# The TIMEOUT of `test`, one test's entry of that listing, into `limit`;
# "none" when it has none.
function(listed_time_limit test limit)
  set(found "none")
  string(JSON property_count ERROR_VARIABLE no_properties LENGTH "${test}" properties)
  if(NOT no_properties AND property_count GREATER 0)
    math(EXPR last_property "${property_count} - 1")
    foreach(property RANGE ${last_property})
      string(JSON property_name GET "${test}" properties ${property} name)
      if(property_name STREQUAL "TIMEOUT")
        string(JSON found GET "${test}" properties ${property} value)
      endif()
    endforeach()
  endif()
  set(${limit} "${found}" PARENT_SCOPE)
endfunction()
