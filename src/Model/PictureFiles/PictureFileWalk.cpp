#include "PictureFileWalk.h"

int PictureFileWalk::next() {
  if (at == filled) {
    blockStart += filled;
    filled = blockStart < readUpTo ? file.readAt(blockStart, reinterpret_cast<char*>(block), sizeof block) : 0;
    at = 0;
    if (filled == 0) return -1;
  }
  return block[at++];
}

bool PictureFileWalk::skip(std::uint64_t count) {
  const std::uint64_t target = position() + count;
  if (target < position() || target > readUpTo || target > file.size()) return false;
  if (count <= filled - at) {
    at += static_cast<std::size_t>(count);
  } else {
    blockStart = target;
    filled = 0;
    at = 0;
  }
  return true;
}
