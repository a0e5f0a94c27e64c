/*
 * Turns a number's low bytes into file bytes, in either order.
 */
#include "NumberBytes.h"

std::string littleEndian(std::uint64_t value, int bytes) {
  std::string text;
  for (int i = 0; i < bytes; ++i) text += static_cast<char>((value >> (8 * i)) & 0xFF);
  return text;
}

std::string bigEndian(std::uint64_t value, int bytes) {
  std::string text;
  // Counting down puts the highest byte first: 0x0102 in two bytes gives 0x01, then 0x02.
  for (int i = bytes - 1; i >= 0; --i) text += static_cast<char>((value >> (8 * i)) & 0xFF);
  return text;
}
