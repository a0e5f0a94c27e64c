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
