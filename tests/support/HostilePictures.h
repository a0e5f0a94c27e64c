#ifndef HOSTILEPICTURES_H
#define HOSTILEPICTURES_H

#include <string>

// Small picture files whose decoding takes far more memory or time than
// their size and header suggest, each within what the header checks let
// through: only a bound on the decode itself stops them.

// A TIFF of 8000 x 8000 pixels in deflate tiles of 16000 x 16000 (four times
// the picture, the most the tile check allows): the decoder reserves a
// gigabyte for a tile before it reads any data.
std::string tiffOfHugeTiles();

// A TIFF of 32768 x 8 pixels in one strip of JPEG, whose progressive JPEG
// claims 65500 rows (libtiff lets the last strip's JPEG run past the
// picture): libjpeg reserves the coefficients of all of them, 4.29 GB,
// before it reads a scan.
std::string tiffOfHugeJpegStrip();

// An OpenEXR picture of 2^20 x 60 pixels in six channels of 32-bit floats,
// compressed in chunks of 32 lines: the decoder reserves buffers for a chunk
// of every channel, 1.6 GB, when it opens the file.
std::string exrOfHugeLineBuffers();

// A codestream of JPEG 2000 of 255 x 257 pixels in 65535 tiles of 1 x 1 (the
// most tiles the decoder takes): it sets up every tile, taking hundreds of
// megabytes and seconds.
std::string jpeg2000OfTinyTiles();

// A progressive JPEG of 4096 x 2048 grey pixels in 20000 scans of a few
// bytes each (every one ending every block's coefficients at once): the
// decoder goes through every block of the picture for each scan, for
// seconds of processor time.
std::string jpegOfManyScans();

#endif
