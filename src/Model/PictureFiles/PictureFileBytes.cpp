/*
 * Reads byte ranges of the opened file by offset, clamped to its recorded length, and decodes
 * unsigned numbers and prefixes from bytes already read.
 */
#include "PictureFileBytes.h"

#include <cstring>

PictureFileBytes::Bytes PictureFileBytes::at(std::uint64_t offset, std::size_t count) const {
  if (offset >= size()) return {};
  // A read of 10 bytes at offset 95 of a 100-byte file asks for 5.
  if (count > size() - offset) count = static_cast<std::size_t>(size() - offset);
  Bytes bytes(count);
  // The vector shrinks to the count readAt returns when the file gives fewer bytes.
  bytes.resize(file.readAt(static_cast<std::size_t>(offset), reinterpret_cast<char*>(bytes.data()), count));
  return bytes;
}

std::uint64_t PictureFileBytes::bigEndian(const Bytes& bytes, std::size_t at, int count) {
  std::uint64_t value = 0;
  for (int i = 0; i < count; ++i) value = (value << 8) | bytes[at + i];
  return value;
}

std::uint64_t PictureFileBytes::littleEndian(const Bytes& bytes, std::size_t at, int count) {
  std::uint64_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[at + i];
  return value;
}

bool PictureFileBytes::startsWith(const Bytes& bytes, const char* text, std::size_t length) {
  return bytes.size() >= length && std::memcmp(bytes.data(), text, length) == 0;
}
