/*
 * Reads a Sun raster's signed width and height from its 32-byte header. It bounds the file's least
 * length by the raw bits of width × height × depth, divided by the best run ratio when the type
 * field says byte-encoded.
 */
#include "SunRasterHeader.h"

#include <cstdint>

namespace {

// The byte-encoded type codes a run of up to 256 bytes in three.
constexpr std::uint64_t byteEncoded = 2;
constexpr double bestRunRatio = 256.0 / 3;

}  // namespace

HeaderVerdict SunRasterHeader::read(const PictureFileBytes::Bytes& start) {
  if (!PictureFileBytes::startsWith(start, "\x59\xA6\x6A\x95", 4)) return HeaderVerdict::of(HeaderVerdict::otherFormat);
  if (start.size() < 32) return HeaderVerdict::of(HeaderVerdict::decoderRefuses);
  const std::int64_t width = static_cast<std::int32_t>(PictureFileBytes::bigEndian(start, 4, 4));
  const std::int64_t height = static_cast<std::int32_t>(PictureFileBytes::bigEndian(start, 8, 4));
  const std::uint64_t depth = PictureFileBytes::bigEndian(start, 12, 4);
  // A depth outside 1 to 32 counts as one bit a pixel. For example, 100 x 100 at depth 8 gives
  // 10000 bytes, or about 117 when byte-encoded.
  const double rawBytes = static_cast<double>(width) * static_cast<double>(height) *
                          static_cast<double>(depth > 0 && depth <= 32 ? depth : 1) / 8;
  const bool encoded = PictureFileBytes::bigEndian(start, 20, 4) == byteEncoded;
  return HeaderVerdict::sized(width, height, encoded ? rawBytes / bestRunRatio : rawBytes);
}
