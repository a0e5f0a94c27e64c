/*
 * Grows a buffer from the file's start, up to 4096 bytes at a time and only when peek reaches its
 * end, never past longestHeader. ranOut then weighs the bytes taken against the file's size.
 */
#include "TextHeaderReader.h"

#include <algorithm>

namespace {

constexpr std::size_t blockBytes = 4096;

}  // namespace

int TextHeaderReader::peek() {
  if (at == bytes.size() && bytes.size() < longestHeader) {
    const PictureFileBytes::Bytes block = file.at(bytes.size(), std::min(blockBytes, longestHeader - bytes.size()));
    bytes.insert(bytes.end(), block.begin(), block.end());
  }
  return at < bytes.size() ? bytes[at] : -1;
}

int TextHeaderReader::next() {
  const int byte = peek();
  if (byte != -1) ++at;
  return byte;
}

HeaderVerdict TextHeaderReader::ranOut() const {
  return HeaderVerdict::of(file.size() > at ? HeaderVerdict::cannotTell : HeaderVerdict::decoderRefuses);
}
