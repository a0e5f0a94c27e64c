#ifndef SUNRASTERHEADER_H
#define SUNRASTERHEADER_H

#include "HeaderVerdict.h"
#include "PictureFileBytes.h"

// A Sun raster's size as OpenCV reads it: the signed 32-bit big-endian
// width and height after the magic number.
class SunRasterHeader {
 public:
  // `start`: the file's first bytes (at least the 32 of the header, when
  // the file has them).
  static HeaderVerdict read(const PictureFileBytes::Bytes& start);
};

#endif
