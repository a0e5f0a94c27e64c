#ifndef EXRHEADER_H
#define EXRHEADER_H

#include "HeaderVerdict.h"
#include "PictureFileBytes.h"

// An OpenEXR picture's size as OpenEXR reads it for OpenCV: the data window
// of the first header, whose attributes OpenEXR reads in order, a repeated
// one replacing the earlier; and the size of its tiles, of which OpenEXR
// reserves a whole one (at the first level) for every tile it reads.
class ExrHeader {
 public:
  static HeaderVerdict read(const PictureFileBytes& file, const PictureFileBytes::Bytes& start);
};

#endif
