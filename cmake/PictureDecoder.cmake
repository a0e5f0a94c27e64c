set(PICTURE_DECODER_RUNTIME
  ${CMAKE_CURRENT_LIST_DIR}/../src/main/decoder/DecoderSession.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/main/decoder/AllocationWatch.cpp)
set(PICTURE_DECODER_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/../src/main/decoder ${CMAKE_CURRENT_LIST_DIR}/../src/Model/PictureFiles)
# The decode and its conversion to 8-bit colour, compiled into the decoder
# program and into the picture fuzz target, which decodes in its own process.
set(PICTURE_DECODE_SOURCE ${CMAKE_CURRENT_LIST_DIR}/../src/Model/PictureFiles/PictureDecode.cpp)

# A picture decoder program `name` from the remaining arguments, its sources,
# and the start every decoder shares (its limits, its report page and the
# watch on its allocations). It links OpenCV alone, none of the project's
# libraries, and is built without the sanitizers, whatever the build: their
# shadow memory cannot live under the address-space limit a decoder sets
# itself.
function(add_picture_decoder name)
  add_executable(${name} ${ARGN} ${PICTURE_DECODER_RUNTIME})
  target_include_directories(${name} PRIVATE ${PICTURE_DECODER_INCLUDE} ${OpenCV_INCLUDE_DIRS})
  target_link_libraries(${name} PRIVATE ${OpenCV_LIBS})
  foreach(property COMPILE_OPTIONS LINK_OPTIONS)
    get_target_property(options ${name} ${property})
    if(options)
      list(FILTER options EXCLUDE REGEX "sanitize")
      set_target_properties(${name} PROPERTIES ${property} "${options}")
    endif()
  endforeach()
  set_target_properties(${name} PROPERTIES PICTURE_DECODER TRUE)
endfunction()

# Makes every program declared under `folder` and its sub-folders (tests,
# benchmarks, fuzz targets, the tools that make the data files) start the
# decoder of this build tree, since none of them stands beside one; the
# decoders themselves are left as they are.
function(start_build_tree_decoder folder)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(decoder ${target} PICTURE_DECODER)
    if(type STREQUAL "EXECUTABLE" AND NOT decoder)
      target_link_libraries(${target} PRIVATE build_tree_decoder)
    endif()
  endforeach()
  get_property(folders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS folders)
    start_build_tree_decoder(${subfolder})
  endforeach()
endfunction()
