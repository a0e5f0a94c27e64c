#ifndef PNGHEADER_H
#define PNGHEADER_H

#include "HeaderVerdict.h"
#include "PictureFileBytes.h"

// A PNG's size, from the header chunk that must follow the signature, as
// libpng reads it for OpenCV.
class PngHeader {
 public:
  // `start`: the file's first bytes (at least the 26 of the header chunk's
  // fields, when the file has them).
  static HeaderVerdict read(const PictureFileBytes::Bytes& start);
};

#endif
