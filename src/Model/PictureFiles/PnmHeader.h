#ifndef PNMHEADER_H
#define PNMHEADER_H

#include "HeaderVerdict.h"
#include "PictureFileBytes.h"

// The size of a PBM/PGM/PPM (P1 to P6) as OpenCV reads the header: it takes
// the file only with a blank after the magic number; a comment ends at a
// line feed or a carriage return; a number ends at any byte but a digit,
// which it takes (a '#' right after a number is taken, and the comment's
// text read as the header; a zero byte ends a number as a blank does).
class PnmHeader {
 public:
  static HeaderVerdict read(const PictureFileBytes& file, const PictureFileBytes::Bytes& start);
};

#endif
