/*
 * Walks a file forward through a buffer that readAt refills from blockStart. next, passUntil and
 * skip share one position, blockStart + at.
 */
#include "PictureFileWalk.h"

#include <algorithm>
#include <cstring>

bool PictureFileWalk::readNextBlock() {
  // Moves past the block just used; after skip has set filled to 0, the next read starts at the
  // skip's target.
  blockStart += filled;
  filled = file.readAt(blockStart, reinterpret_cast<char*>(block), sizeof block);
  at = 0;
  return filled > 0;
}

int PictureFileWalk::next() {
  if (at == filled && !readNextBlock()) return -1;
  return block[at++];
}

std::uint64_t PictureFileWalk::passUntil(unsigned char stop, std::uint64_t most) {
  std::uint64_t passed = 0;
  while (passed < most && (at < filled || readNextBlock())) {
    const std::size_t looked = static_cast<std::size_t>(std::min<std::uint64_t>(filled - at, most - passed));
    const void* found = std::memchr(block + at, stop, looked);
    const std::size_t count = found == nullptr ? looked : static_cast<const unsigned char*>(found) - (block + at);
    at += count;
    passed += count;
    if (found != nullptr) break;
  }
  return passed;
}

bool PictureFileWalk::skip(std::uint64_t count) {
  const std::uint64_t target = position() + count;
  // Refuses a target past the file's end or one that wraps around 64 bits.
  if (target < position() || target > file.size()) return false;
  if (count <= filled - at) {
    at += static_cast<std::size_t>(count);
  } else {
    blockStart = target;
    filled = 0;
    at = 0;
  }
  return true;
}
