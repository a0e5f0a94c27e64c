#include "HostilePictures.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "NumberBytes.h"

namespace {

// A JPEG or JPEG 2000 marker segment: the marker, the length that counts
// itself, the contents.
std::string segment(int marker, const std::string& contents) {
  return bigEndian(0xFF00u | static_cast<unsigned>(marker), 2) + bigEndian(contents.size() + 2, 2) + contents;
}

// Entropy-coded bits of a JPEG scan, most significant first, padded with
// ones and with a zero byte stuffed after each 0xFF.
class JpegBits {
 public:
  void put(std::uint32_t value, int count) {
    for (int bit = count - 1; bit >= 0; --bit) {
      current = static_cast<unsigned char>(current << 1 | ((value >> bit) & 1));
      if (++filled == 8) flushByte();
    }
  }
  std::string bytes() {
    while (filled != 0) put(1, 1);
    return text;
  }

 private:
  void flushByte() {
    text += static_cast<char>(current);
    if (current == 0xFF) text += '\0';
    current = 0;
    filled = 0;
  }
  std::string text;
  unsigned char current = 0;
  int filled = 0;
};

// A little-endian TIFF of 8-bit grey pixels, `width` x `height`, compressed
// by `compression`, whose first directory also holds `entries` (tag and
// LONG value, in the order of their tags, which come after 262) and then the
// place and length of its one strip or tile, `data`, under `placeTag` and
// `lengthTag`.
std::string greyTiff(std::uint32_t width, std::uint32_t height, int compression,
                     const std::vector<std::pair<int, std::uint32_t>>& entries, int placeTag, int lengthTag,
                     const std::string& data) {
  const auto entry = [](int tag, int type, std::uint32_t value) {
    return littleEndian(tag, 2) + littleEndian(type, 2) + littleEndian(1, 4) + littleEndian(value, 4);
  };
  const std::size_t count = entries.size() + 7;
  const std::uint32_t dataAt = static_cast<std::uint32_t>(8 + 2 + 12 * count + 4);
  std::string file = std::string("II*\0", 4) + littleEndian(8, 4) + littleEndian(count, 2) + entry(256, 4, width) +
                     entry(257, 4, height) + entry(258, 3, 8) + entry(259, 3, static_cast<std::uint32_t>(compression)) +
                     entry(262, 3, 1);
  for (const auto& [tag, value] : entries) file += entry(tag, 4, value);
  return file + entry(placeTag, 4, dataAt) + entry(lengthTag, 4, static_cast<std::uint32_t>(data.size())) +
         littleEndian(0, 4) + data;
}

// The start of a progressive JPEG of `width` x `height` grey pixels up to
// its first scan: quantisation, frame and Huffman tables. DC table: the
// difference 0 as the code "0"; AC table: a run of 2^14 ends of blocks and
// more as "0".
std::string progressiveJpegStart(int width, int height) {
  const std::string frame =
      bigEndian(8, 1) + bigEndian(height, 2) + bigEndian(width, 2) + std::string("\x01\x01\x11\x00", 4);
  const std::string dcTable = std::string("\x00\x01", 2) + std::string(15, '\0') + std::string(1, '\0');
  const std::string acTable = std::string("\x10\x01", 2) + std::string(15, '\0') + std::string("\xE0", 1);
  return std::string("\xFF\xD8", 2) + segment(0xDB, std::string(1, '\0') + std::string(64, '\x01')) +
         segment(0xC2, frame) + segment(0xC4, dcTable + acTable);
}

// The header of a scan of a progressive JPEG's one component, of the
// coefficients `first` to `last`.
std::string progressiveScan(int first, int last) {
  return segment(0xDA, std::string("\x01\x01\x00", 3) + static_cast<char>(first) + static_cast<char>(last) + '\0');
}

}  // namespace

std::string tiffOfHugeTiles() {
  // Bytes enough for the file not to be judged too short for its pixels;
  // the decoder fails on them only after its reservation.
  const std::string tile(4300, '\0');
  return greyTiff(8000, 8000, 8, {{277, 1}, {322, 16000}, {323, 16000}}, 324, 325, tile);
}

std::string tiffOfHugeJpegStrip() {
  const std::string strip =
      progressiveJpegStart(32768, 65500) + progressiveScan(0, 0) + std::string(16, '\0') + std::string("\xFF\xD9", 2);
  return greyTiff(32768, 8, 7, {{277, 1}, {278, 8}}, 273, 279, strip);
}

std::string exrOfHugeLineBuffers() {
  const auto attribute = [](const std::string& name, const std::string& type, const std::string& value) {
    return name + '\0' + type + '\0' + littleEndian(value.size(), 4) + value;
  };
  const int width = 1 << 20, height = 60;
  // Six channels of 32-bit floats, sampled at every pixel.
  std::string channels;
  for (const char* name : {"A", "B", "G", "R", "U", "V"})
    channels +=
        std::string(name) + '\0' + littleEndian(2, 4) + std::string(4, '\0') + littleEndian(1, 4) + littleEndian(1, 4);
  const std::string window = littleEndian(0, 8) + littleEndian(width - 1, 4) + littleEndian(height - 1, 4);
  const std::string header = std::string("\x76\x2F\x31\x01\x02\0\0\0", 8) +
                             attribute("channels", "chlist", channels + '\0') +
                             attribute("compression", "compression", std::string(1, '\x04')) +  // PIZ
                             attribute("dataWindow", "box2i", window) + attribute("displayWindow", "box2i", window) +
                             attribute("lineOrder", "lineOrder", std::string(1, '\0')) +
                             attribute("pixelAspectRatio", "float", littleEndian(0x3F800000, 4)) +
                             attribute("screenWindowCenter", "v2f", littleEndian(0, 8)) +
                             attribute("screenWindowWidth", "float", littleEndian(0x3F800000, 4)) + '\0';
  // The place of its two chunks of 32 lines, and a first chunk of no use.
  const std::uint64_t chunkAt = header.size() + 16;
  return header + littleEndian(chunkAt, 8) + littleEndian(chunkAt, 8) + littleEndian(0, 4) + littleEndian(4, 4) +
         "none";
}

std::string jpeg2000OfTinyTiles() {
  // Picture and tile grid from 0, tiles of 1 x 1, three 8-bit components.
  std::string size = bigEndian(0, 2) + bigEndian(255, 4) + bigEndian(257, 4) + bigEndian(0, 8) + bigEndian(1, 4) +
                     bigEndian(1, 4) + bigEndian(0, 8) + bigEndian(3, 2);
  for (int component = 0; component < 3; ++component) size += std::string("\x07\x01\x01", 3);
  // One layer, no wavelet levels, code blocks of 4 x 4, the reversible
  // transform; no quantisation.
  const std::string coding("\x00\x00\x00\x01\x00\x00\x00\x00\x00\x01", 10);
  const std::string quantisation("\x40\x40", 2);
  // Only the first tile holds data, one empty packet: the decoder sets up
  // every tile all the same.
  const std::string tilePart =
      segment(0x90, bigEndian(0, 2) + bigEndian(0, 4) + std::string("\x00\x01", 2)) + std::string("\xFF\x93\x00", 3);
  return std::string("\xFF\x4F", 2) + segment(0x51, size) + segment(0x52, coding) + segment(0x5C, quantisation) +
         tilePart + std::string("\xFF\xD9", 2);
}

std::string jpegOfManyScans() {
  const int width = 4096, height = 2048, scans = 20000;
  const int blocks = width / 8 * (height / 8);
  std::string file = progressiveJpegStart(width, height);
  // The first scan: every block's DC coefficient.
  JpegBits dc;
  for (int block = 0; block < blocks; ++block) dc.put(0, 1);
  file += progressiveScan(0, 0) + dc.bytes();
  // Each further scan ends the AC coefficients of every block, in runs of
  // 2^14 blocks.
  JpegBits ac;
  for (int run = 0; run < blocks >> 14; ++run) ac.put(0, 1 + 14);
  const std::string acScan = progressiveScan(1, 63) + ac.bytes();
  for (int scan = 0; scan < scans; ++scan) file += acScan;
  return file + std::string("\xFF\xD9", 2);
}
