# Makes OUT a copy of Cavitra's run folder, puts a record of a replacement
# that cannot be used in its classifier folder and does what the message of
# Cavitra's load there says: runs the command it gives (for a record a save
# may replace: a file that cannot be read, an empty folder) or deletes the
# folder it names (a folder with files in it). The record is then gone, the classifier folder holds
# exactly its four files and its lock file, and the classifier loads.
#   cmake -DRUN_FOLDER=... -DLOADER=... -DOUT=... -P CystMessageIsFollowed.cmake
set(folder ${OUT}/classifier/cyst)
set(record ${folder}/replacement.journal)
set(own folder.lock mean_std_lbpfourier.dat mean_std_shapeFP.dat svm_lbpfourier.dat svm_shapeFP.dat)

foreach(kind "unreadable file" "empty folder" "folder with files")
  file(REMOVE_RECURSE ${OUT})
  file(COPY ${RUN_FOLDER}/ DESTINATION ${OUT})
  if(kind STREQUAL "unreadable file")
    file(WRITE ${record} "not a record\n")
  else()
    file(MAKE_DIRECTORY ${record})
  endif()
  if(kind STREQUAL "folder with files")
    file(WRITE ${record}/notes.txt "the user's notes")
  endif()

  execute_process(COMMAND ${LOADER} WORKING_DIRECTORY ${OUT}
    RESULT_VARIABLE loaded OUTPUT_VARIABLE said ERROR_QUIET)
  if(loaded EQUAL 0)
    message(FATAL_ERROR "${kind}: the classifier loaded beside the record")
  endif()
  if(kind STREQUAL "folder with files")
    if(NOT said MATCHES "; delete the folder (.+) with everything in it, then try again")
      message(FATAL_ERROR "${kind}: the message names no folder to delete: ${said}")
    endif()
    file(REMOVE_RECURSE "${CMAKE_MATCH_1}")
  else()
    if(NOT said MATCHES "with the command (.+) replaces it")
      message(FATAL_ERROR "${kind}: the message gives no command: ${said}")
    endif()
    set(command "${CMAKE_MATCH_1}")
    execute_process(COMMAND sh -c "${command}" RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "${kind}: ${command} failed (${result}): ${errors}")
    endif()
  endif()

  if(EXISTS ${record} OR IS_SYMLINK ${record})
    message(FATAL_ERROR "${kind}: the record is still in ${folder}")
  endif()
  file(GLOB held RELATIVE ${folder} ${folder}/*)
  list(SORT held)
  if(NOT held STREQUAL own)
    message(FATAL_ERROR "${kind}: ${folder} holds [${held}], not its four files")
  endif()
  execute_process(COMMAND ${LOADER} WORKING_DIRECTORY ${OUT}
    RESULT_VARIABLE loaded OUTPUT_VARIABLE said ERROR_QUIET)
  if(NOT loaded EQUAL 0)
    message(FATAL_ERROR "${kind}: the classifier does not load once the message was followed: ${said}")
  endif()
  message(STATUS "${kind}: the message was followed and the classifier loads")
endforeach()
