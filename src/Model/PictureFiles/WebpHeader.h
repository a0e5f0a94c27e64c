#ifndef WEBPHEADER_H
#define WEBPHEADER_H

#include "HeaderVerdict.h"
#include "PictureFileBytes.h"

// A WebP's size as OpenCV takes it: libwebp's own reading of the file's
// first 32 bytes, which tells OpenCV both that the file is a WebP (a RIFF
// container, or a bare lossy or lossless stream) and the size it decodes.
class WebpHeader {
 public:
  // `start`: the file's first bytes (at least 32, when the file has them).
  static HeaderVerdict read(const PictureFileBytes::Bytes& start);
};

#endif
