#ifndef TIFFHEADER_H
#define TIFFHEADER_H

#include "HeaderVerdict.h"
#include "PictureFileBytes.h"

// A TIFF's size as libtiff (under OpenCV) reads it:
// the width and height entries of the first image directory, classic or
// BigTIFF, each taken at its first occurrence (libtiff ignores a repeated
// entry) and refused unless it holds one unsigned whole number; and the
// size of its tiles, read alike, which the decoder reserves whole. Both are
// told as the decoder gives them: transposed for an orientation whose rows
// are the picture's columns.
class TiffHeader {
 public:
  static HeaderVerdict read(const PictureFileBytes& file, const PictureFileBytes::Bytes& start);
};

#endif
