#ifndef PICTUREHEADER_H
#define PICTUREHEADER_H

#include <cstdint>

namespace Model {
class RegularFileRead;
}

// The size a picture file decodes to, read from its header's own bytes as
// OpenCV, which decodes every picture of both programs, reads it (BMP,
// Radiance HDR, JPEG, WebP, Sun raster, PBM/PGM/PPM, PAM, PFM, TIFF, PNG,
// JPEG 2000, OpenEXR, in the order it tries them). Nothing is decoded or
// reserved, only the header's bytes are read, and a file that is not a
// regular file is not waited on.
class PictureHeader {
 public:
  enum class Outcome {
    size,         // the size is read
    otherFormat,  // OpenCV takes the file by none of the formats read here
    unreadable,   // OpenCV takes it, but no size can be vouched for: it
                  // refuses the header, or it is no picture's header
    noFile,       // no regular file can be opened
  };

  // The header of the file `opened`, the very file a decoder is then given.
  static PictureHeader read(const Model::RegularFileRead& opened);
  // Whether OpenCV takes the file `opened` by a format read here. A file of
  // any other format is told by its first bytes, and nothing further of it
  // is read.
  static bool takenByAnalyses(const Model::RegularFileRead& opened);

  Outcome outcome = Outcome::noFile;
  int width = 0;
  int height = 0;
  // The fewest bytes in which a whole file of its format holds the size
  // read, by the format's best compression; 0 where none is known.
  std::uint64_t leastFileBytes = 0;
  std::uint64_t fileBytes = 0;
  // The tile a decoder reserves whole apart from the picture, as the header
  // claims it; 0 x 0 when none does.
  std::uint32_t tileWidth = 0;
  std::uint32_t tileHeight = 0;
};

#endif
