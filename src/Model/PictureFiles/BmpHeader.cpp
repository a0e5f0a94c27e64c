/*
 * Judges a BMP from its first bytes: a file not starting with "BM" is another format, and one too
 * short for its header or whose header size is not one OpenCV reads is refused. Otherwise its
 * width, its row count and the bytes its stored rows take are handed to HeaderVerdict::sized.
 */
#include "BmpHeader.h"

#include <cstdint>

namespace {

// The compressions whose rows are stored whole: none, bit fields, alpha bit
// fields. Run-length compressed rows may end the picture early.
bool storesEveryRow(std::uint64_t compression) { return compression == 0 || compression == 3 || compression == 6; }

}  // namespace

HeaderVerdict BmpHeader::read(const PictureFileBytes::Bytes& start) {
  if (!PictureFileBytes::startsWith(start, "BM", 2)) return HeaderVerdict::of(HeaderVerdict::otherFormat);
  // The header size is the 4 bytes at offset 14, so 18 bytes are needed before it can be read.
  if (start.size() < 18) return HeaderVerdict::of(HeaderVerdict::decoderRefuses);
  const std::uint64_t headerSize = PictureFileBytes::littleEndian(start, 14, 4);
  std::int64_t width = 0, height = 0;
  std::uint64_t bitsPerPixel = 0, compression = 0;
  if (headerSize == 12) {
    // The core header's bits per pixel end at byte 26.
    if (start.size() < 26) return HeaderVerdict::of(HeaderVerdict::decoderRefuses);
    width = static_cast<std::int64_t>(PictureFileBytes::littleEndian(start, 18, 2));
    height = static_cast<std::int64_t>(PictureFileBytes::littleEndian(start, 20, 2));
    bitsPerPixel = PictureFileBytes::littleEndian(start, 24, 2);
  } else if (headerSize >= 36 && headerSize <= INT32_MAX) {
    // The compression field ends at byte 34, the furthest this header needs.
    if (start.size() < 34) return HeaderVerdict::of(HeaderVerdict::decoderRefuses);
    // Cast through int32 so a top-down height stored as a negative 32-bit value keeps its sign.
    width = static_cast<std::int32_t>(PictureFileBytes::littleEndian(start, 18, 4));
    height = static_cast<std::int32_t>(PictureFileBytes::littleEndian(start, 22, 4));
    bitsPerPixel = PictureFileBytes::littleEndian(start, 28, 2);
    compression = PictureFileBytes::littleEndian(start, 30, 4);
  } else {
    return HeaderVerdict::of(HeaderVerdict::decoderRefuses);
  }
  // A negative height only orders the rows from the top, so the row count is its magnitude.
  const std::int64_t rows = height < 0 ? -height : height;
  // Rows are padded to whole 32-bit words.
  const double rowBytes = static_cast<double>((static_cast<std::uint64_t>(width > 0 ? width : 0) *
                                                   (bitsPerPixel > 0 ? bitsPerPixel : 1) + 31) / 32 * 4);
  // Example: width 3 at 24 bits gives (72 + 31) / 32 * 4 = 12 bytes a row, so a height of -10
  // gives 10 rows and 120 bytes. Run-length compressions pass 0 bytes, since their rows may stop
  // early.
  return HeaderVerdict::sized(width, rows, storesEveryRow(compression) ? rowBytes * static_cast<double>(rows) : 0);
}
