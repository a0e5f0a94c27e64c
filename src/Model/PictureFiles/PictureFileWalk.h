#ifndef PICTUREFILEWALK_H
#define PICTUREFILEWALK_H

#include <cstddef>
#include <cstdint>

#include "RegularFileRead.h"

// A picture file read from its start in large blocks, byte by byte, a run
// of bytes at once up to a byte looked for, or skipping what its structure
// says to pass over: finding where a picture ends never reads the file
// whole, and what lies beyond the bytes skipped is never read.
class PictureFileWalk {
 public:
  explicit PictureFileWalk(const Model::RegularFileRead& file) : file(file) {}
  PictureFileWalk(const PictureFileWalk&) = delete;
  PictureFileWalk& operator=(const PictureFileWalk&) = delete;

  // The next byte, or -1 at the file's end.
  int next();
  // Passes over the bytes before the next `stop`, at most `most` of them, a
  // block at a time: the count passed. next() then reads `stop`, or what
  // follows the bytes passed.
  std::uint64_t passUntil(unsigned char stop, std::uint64_t most);
  // Passes over `count` bytes without reading them: false when they run
  // past the file's end.
  bool skip(std::uint64_t count);
  // The place of the next byte from the file's start.
  std::uint64_t position() const { return blockStart + at; }

 private:
  // Reads the block that follows the one read: false at the file's end.
  bool readNextBlock();

  const Model::RegularFileRead& file;
  unsigned char block[65536];
  std::uint64_t blockStart = 0;
  std::size_t filled = 0;
  std::size_t at = 0;
};

#endif
