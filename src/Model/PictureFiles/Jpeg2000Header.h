#ifndef JPEG2000HEADER_H
#define JPEG2000HEADER_H

#include "HeaderVerdict.h"
#include "PictureFileBytes.h"

// A JPEG 2000 picture's size as OpenJPEG reads it for OpenCV: the image
// area of the codestream's size segment (its far corner less its offset),
// in a bare codestream or in the first codestream box of a JP2 file.
// No tile size is told: OpenJPEG reserves a tile only where it meets the
// image area, so however large the tiles its size segment claims, none
// takes more than the picture.
class Jpeg2000Header {
 public:
  static HeaderVerdict read(const PictureFileBytes& file, const PictureFileBytes::Bytes& start);
};

#endif
