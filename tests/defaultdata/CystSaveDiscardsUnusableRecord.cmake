# Runs the cyst classifier generator into OUT, whose classifier folder holds a
# record of a replacement that names a user's file beside the folder, as one
# received with a folder from elsewhere may: the generator saves the
# classifier in place of the record, touching no file it names, and says that
# it discarded it.
#   cmake -DGENERATOR=... -DOUT=... -P CystSaveDiscardsUnusableRecord.cmake
file(REMOVE_RECURSE ${OUT})
set(folder ${OUT}/classifier/cyst)
file(MAKE_DIRECTORY ${folder})
set(thesis "the user's thesis")
file(WRITE ${OUT}/thesis.txt "${thesis}")
file(WRITE ${folder}/replacement.journal
  "replacement journal\ntarget ${OUT}/thesis.txt\nnew thesis.txt.saving-abcdef\nno old file\nend\n")
execute_process(COMMAND ${GENERATOR} ${OUT}
  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "generator failed (${result}): ${errors}")
endif()

file(READ ${OUT}/thesis.txt kept)
if(NOT kept STREQUAL thesis)
  message(FATAL_ERROR "the file the record names was changed: ${kept}")
endif()
if(EXISTS ${folder}/replacement.journal)
  message(FATAL_ERROR "the record is still in ${folder}")
endif()
foreach(name svm_lbpfourier.dat mean_std_lbpfourier.dat svm_shapeFP.dat mean_std_shapeFP.dat)
  if(NOT EXISTS ${folder}/${name})
    message(FATAL_ERROR "${name} was not saved")
  endif()
endforeach()
string(FIND "${errors}" "/replacement.journal, a record of a replacement that this program could not use, was \
discarded; none of the files it named was touched." told)
if(told EQUAL -1)
  message(FATAL_ERROR "the generator did not say that it discarded the record: ${errors}")
endif()
message(STATUS "${folder}: the record was discarded and the classifier saved")
