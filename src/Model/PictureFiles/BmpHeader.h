#ifndef BMPHEADER_H
#define BMPHEADER_H

#include "HeaderVerdict.h"
#include "PictureFileBytes.h"

// A BMP's size from its information header, as OpenCV reads it: the 12-byte
// core header (unsigned 16-bit sides), or any header of 36 bytes or more
// below 2 GB (signed 32-bit sides, a negative height storing the rows from
// the top). OpenCV refuses every other header size.
class BmpHeader {
 public:
  // `start`: the file's first bytes (at least 34, when the file has them).
  static HeaderVerdict read(const PictureFileBytes::Bytes& start);
};

#endif
