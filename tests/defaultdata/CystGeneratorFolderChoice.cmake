# Gives the cyst classifier generator folders it could mistake: a folder that
# holds a cyst classifier's file is written as a cyst classifier, its four
# files in the folder itself and nothing else; a folder that could be taken
# for a classifier and for Cavitra's data, one that holds neither, and Cavitra's
# data given as a classifier folder are refused, saying why, with nothing
# written.
#   cmake -DGENERATOR=... -DOUT=... -P CystGeneratorFolderChoice.cmake
set(own folder.lock mean_std_lbpfourier.dat mean_std_shapeFP.dat svm_lbpfourier.dat svm_shapeFP.dat)

# Every path under `folder`, relative to it, sorted, in `variable`.
function(list_under folder variable)
  file(GLOB_RECURSE found RELATIVE ${folder} LIST_DIRECTORIES true ${folder}/*)
  list(SORT found)
  set(${variable} "${found}" PARENT_SCOPE)
endfunction()

# case: the folder given (relative to OUT), the files put there first, the
# generator's arguments before the folder, and the refusal expected.
function(expect_refused name folder files option refusal)
  file(REMOVE_RECURSE ${OUT})
  foreach(put IN LISTS files)
    file(WRITE ${OUT}/${folder}/${put} "the user's ${put}")
  endforeach()
  list_under(${OUT} before)
  execute_process(COMMAND ${GENERATOR} ${option} ${OUT}/${folder}
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
  if(result EQUAL 0)
    message(FATAL_ERROR "${name}: the generator wrote into ${OUT}/${folder}")
  endif()
  string(FIND "${errors}" "make_cyst_classifier writes nothing: ${OUT}/${folder} ${refusal}" told)
  if(told EQUAL -1)
    message(FATAL_ERROR "${name}: the generator did not say why: ${errors}")
  endif()
  list_under(${OUT} after)
  if(NOT after STREQUAL before)
    message(FATAL_ERROR "${name}: [${before}] became [${after}]")
  endif()
endfunction()

set(both "holds both a cyst classifier's files and Cavitra's data; give --classifier <folder>")
expect_refused("a folder of a classifier's file and the start picture" "mixed"
  "svm_lbpfourier.dat;liver2.ppm" "" "${both}")
expect_refused("a folder named as a classifier's holding Cavitra's data" "classifier/cyst"
  "Iconos/logoKidney.png" "" "${both}")
expect_refused("a folder of neither" "documents" "notes.txt" ""
  "holds neither a cyst classifier nor Cavitra's data; give --classifier <folder>")
expect_refused("Cavitra's data given as a classifier folder" "run" "liver2.ppm;Iconos/logoKidney.png"
  "--classifier" "holds Cavitra's data, not a cyst classifier: its cyst classifier is ${OUT}/run/classifier/cyst")

# A folder known only by a classifier's file it holds gets the four files.
file(REMOVE_RECURSE ${OUT})
file(WRITE ${OUT}/mine/svm_lbpfourier.dat "not a model\n")
execute_process(COMMAND ${GENERATOR} ${OUT}/mine RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the generator failed on a classifier folder (${result}): ${errors}")
endif()
list_under(${OUT}/mine written)
if(NOT written STREQUAL own)
  message(FATAL_ERROR "the classifier folder holds [${written}], not its four files")
endif()
message(STATUS "each folder was written as what it holds or refused")
