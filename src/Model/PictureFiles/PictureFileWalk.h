#ifndef PICTUREFILEWALK_H
#define PICTUREFILEWALK_H

#include <cstddef>
#include <cstdint>

#include "RegularFileRead.h"

// A picture file read from its start in large blocks, byte by byte or
// skipping what its structure says to pass over, no further than a given
// number of its first bytes: finding where a picture ends never reads
// the file whole, and what lies beyond the bytes skipped is never read.
class PictureFileWalk {
 public:
  // `readUpTo`: the bytes looked through at most (a whole block may be read
  // past them, never a block beginning beyond them).
  PictureFileWalk(const Model::RegularFileRead& file, std::uint64_t readUpTo) : file(file), readUpTo(readUpTo) {}
  PictureFileWalk(const PictureFileWalk&) = delete;
  PictureFileWalk& operator=(const PictureFileWalk&) = delete;

  // The next byte, or -1 at the file's end or past the bytes looked through.
  int next();
  // Passes over `count` bytes without reading them: false when they run
  // past the file's end or the bytes looked through.
  bool skip(std::uint64_t count);
  // The place of the next byte from the file's start.
  std::uint64_t position() const { return blockStart + at; }

 private:
  const Model::RegularFileRead& file;
  const std::uint64_t readUpTo;
  unsigned char block[65536];
  std::uint64_t blockStart = 0;
  std::size_t filled = 0;
  std::size_t at = 0;
};

#endif
