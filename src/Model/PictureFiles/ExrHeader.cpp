/*
 * Walks the attributes of an OpenEXR file's first header from byte 8 and keeps the last dataWindow
 * and the last tiles it meets. Each attribute is a zero-ended name, a zero-ended type name, a
 * 4-byte little-endian size and then that many bytes of value. The empty name that ends the header
 * yields the window's size and the tile. A name that runs past its bound, a negative size, or a
 * window or tile of the wrong type or size refuses the file. A header still unended after 1024
 * attributes cannot be told.
 */
#include "ExrHeader.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Past this many attributes the header is no picture anyone made.
constexpr int mostAttributes = 1024;
// The longest attribute or type name with its zero byte, with long names allowed.
constexpr std::size_t longestName = 256;
// The bit of the version field (bytes 4 to 7) that allows names up to longestName; without it a
// name and its zero byte fit in 32 bytes.
constexpr std::uint64_t longNamesFlag = 0x400;

// The zero-terminated name at `at` of `bytes` from `from`: false when none
// ends within `longest` bytes.
bool name(const PictureFileBytes::Bytes& bytes, std::size_t from, std::size_t longest, std::string& text) {
  // A zero byte found before `longest` bytes have been read ends the name: with `longest` 32, a
  // zero at from + 31 is taken, but one at from + 32 is never reached. Bytes that end before any
  // zero also give false.
  for (std::size_t at = from; at < bytes.size() && at - from < longest; ++at) {
    if (bytes[at] == 0) {
      text.assign(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(at));
      return true;
    }
  }
  return false;
}

}  // namespace

HeaderVerdict ExrHeader::read(const PictureFileBytes& file, const PictureFileBytes::Bytes& start) {
  if (!PictureFileBytes::startsWith(start, "\x76\x2F\x31\x01", 4)) return HeaderVerdict::of(HeaderVerdict::otherFormat);
  if (start.size() < 8) return HeaderVerdict::of(HeaderVerdict::decoderRefuses);
  const std::size_t longest = (PictureFileBytes::littleEndian(start, 4, 4) & longNamesFlag) != 0 ? longestName : 32;
  std::uint64_t at = 8;
  bool hasWindow = false;
  std::int64_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  std::uint32_t tileWidth = 0, tileHeight = 0;
  for (int attribute = 0; attribute < mostAttributes; ++attribute) {
    // Room for both names with their zero bytes and the 4-byte size; near the file's end fewer
    // bytes come back, and the checks below refuse what is cut off.
    const PictureFileBytes::Bytes head = file.at(at, 2 * longest + 4);
    std::string attributeName, typeName;
    if (!name(head, 0, longest, attributeName)) return HeaderVerdict::of(HeaderVerdict::decoderRefuses);
    if (attributeName.empty()) {
      if (!hasWindow) return HeaderVerdict::of(HeaderVerdict::decoderRefuses);
      // An encoder may store a picture of any size in few bytes.
      HeaderVerdict reading = HeaderVerdict::sized(xMax - xMin + 1, yMax - yMin + 1, 0);
      reading.tileWidth = tileWidth;
      reading.tileHeight = tileHeight;
      return reading;
    }
    const std::size_t typeAt = attributeName.size() + 1;
    // The size needs the type's zero byte and 4 more bytes inside `head`, which is typeAt +
    // typeName.size() + 5 bytes in all.
    if (!name(head, typeAt, longest, typeName) || head.size() < typeAt + typeName.size() + 5)
      return HeaderVerdict::of(HeaderVerdict::decoderRefuses);
    const std::size_t sizeAt = typeAt + typeName.size() + 1;
    // Read as a signed 32-bit number, so a size of 2^31 or more turns negative and is refused.
    const auto valueSize = static_cast<std::int32_t>(PictureFileBytes::littleEndian(head, sizeAt, 4));
    if (valueSize < 0) return HeaderVerdict::of(HeaderVerdict::decoderRefuses);
    const std::uint64_t valueAt = at + sizeAt + 4;
    if (attributeName == "dataWindow") {
      const PictureFileBytes::Bytes box = file.at(valueAt, 16);
      if (typeName != "box2i" || valueSize != 16 || box.size() < 16) return HeaderVerdict::of(HeaderVerdict::decoderRefuses);
      const auto corner = [&](std::size_t place) {
        return static_cast<std::int64_t>(static_cast<std::int32_t>(PictureFileBytes::littleEndian(box, place, 4)));
      };
      xMin = corner(0);
      yMin = corner(4);
      xMax = corner(8);
      yMax = corner(12);
      hasWindow = true;
    } else if (attributeName == "tiles") {
      // The tile's width and height, then its level mode.
      const PictureFileBytes::Bytes tile = file.at(valueAt, 9);
      if (typeName != "tiledesc" || valueSize != 9 || tile.size() < 9)
        return HeaderVerdict::of(HeaderVerdict::decoderRefuses);
      tileWidth = static_cast<std::uint32_t>(PictureFileBytes::littleEndian(tile, 0, 4));
      tileHeight = static_cast<std::uint32_t>(PictureFileBytes::littleEndian(tile, 4, 4));
    }
    // The values of other attributes are skipped unread; the next attribute starts right after
    // this value.
    at = valueAt + static_cast<std::uint64_t>(valueSize);
  }
  // The attribute limit was reached with no ending name.
  return HeaderVerdict::of(HeaderVerdict::cannotTell);
}
