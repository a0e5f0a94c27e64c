#ifndef PFMHEADER_H
#define PFMHEADER_H

#include "HeaderVerdict.h"
#include "PictureFileBytes.h"

// A PFM's size as OpenCV reads its header: "PF" (colour) or "Pf" (grey), a
// line feed, then the width and the height, each the text up to the next
// single blank read as a stream reads an int (a sign, digits, anything
// after them ignored).
class PfmHeader {
 public:
  static HeaderVerdict read(const PictureFileBytes& file, const PictureFileBytes::Bytes& start);
};

#endif
