#ifndef PICTUREDECODERCHOICE_H
#define PICTUREDECODERCHOICE_H

#include <string>

// Which decoder program the picture reads start, and the processor time it
// is given before any of it depends on the picture's size. A program starts
// the decoder beside its own executable; tests, benchmarks, fuzz targets and
// the tools that make the data files choose the one of their build tree, and
// a test may choose one of its own.
class PictureDecoderChoice {
 public:
  // The processor time every decode is given, whatever its size: the start
  // of the decoder with OpenCV's codecs and their libraries (0.3 s on a
  // loaded machine) and a small picture's decode, with room for a machine
  // several times slower.
  static constexpr unsigned standardBaseSeconds = 4;

  // Starts the decoder at `program` from now on, given `baseSeconds` of
  // processor time before its picture's share.
  static void use(std::string program, unsigned baseSeconds = standardBaseSeconds);
  // The decoder program: "picture_decoder" beside the running executable
  // unless another was chosen.
  static const std::string& program();
  static unsigned baseSeconds();
};

#endif
