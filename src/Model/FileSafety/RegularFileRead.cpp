/*
 * Opens a file for reading only after it is found to be a regular file twice: by name with stat,
 * then on the opened descriptor with fstat, so a name swapped in between is still caught. Any
 * refusal leaves a user-readable reason in refusalReason and no open descriptor, and every read
 * method checks both first, giving 0 or "". readBlock moves the descriptor's own position, while
 * readAt reads at a given offset without moving it. readWhole repeats readBlock under a size cap.
 */
#include "RegularFileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Model {

namespace {

const char* const notRegular = "it is not a regular file";

}  // namespace

std::string RegularFileRead::unreadable(int error) {
  return std::string("the file cannot be read (") + std::strerror(error) + ")";
}

RegularFileRead::RegularFileRead(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    refusalReason = errno == ENOENT ? "the file does not exist" : unreadable(errno);
    return;
  }
  if (!S_ISREG(status.st_mode)) {
    refusalReason = notRegular;
    refusedAsNotRegular = true;
    return;
  }
  // O_NONBLOCK keeps the open from waiting for a writer if the name became a pipe after the stat
  // above.
  descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) {
    refusalReason = unreadable(errno);
    return;
  }
  if (fstat(descriptor, &status) != 0)
    refusalReason = unreadable(errno);
  else if (!S_ISREG(status.st_mode)) {
    refusalReason = notRegular;
    refusedAsNotRegular = true;
  } else
    length = static_cast<std::size_t>(status.st_size);
  // On a refusal after opening, the descriptor is closed and set to -1, and length stays 0.
  if (refusalReason.empty()) return;
  close(descriptor);
  descriptor = -1;
}

RegularFileRead::~RegularFileRead() {
  if (descriptor >= 0) close(descriptor);
}

std::size_t RegularFileRead::readBlock(char* block, std::size_t capacity) {
  if (descriptor < 0 || !refusalReason.empty()) return 0;
  for (;;) {
    const ssize_t count = read(descriptor, block, capacity);
    // A count of 0 is the end of the file; an interrupted read is retried.
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno == EINTR) continue;
    refusalReason = unreadable(errno);
    return 0;
  }
}

std::size_t RegularFileRead::readAt(std::size_t offset, char* block, std::size_t capacity) const {
  if (descriptor < 0 || !refusalReason.empty()) return 0;
  std::size_t filled = 0;
  while (filled < capacity) {
    const ssize_t count = pread(descriptor, block + filled, capacity - filled, static_cast<off_t>(offset + filled));
    if (count < 0 && errno == EINTR) continue;
    // Stops at the end of the file or on an error, returning what was filled; being const, this
    // method leaves refusalReason as it is.
    if (count <= 0) break;
    filled += static_cast<std::size_t>(count);
  }
  return filled;
}

std::string RegularFileRead::readWhole(std::size_t largest, const std::string& tooLarge) {
  if (!readable()) return "";
  if (length > largest) {
    refusalReason = tooLarge;
    return "";
  }
  std::string contents;
  contents.reserve(length);
  char block[65536];
  for (std::size_t count; (count = readBlock(block, sizeof block)) > 0;) {
    // Comparing with the room left avoids overflowing a sum: with largest 4096 and 4000 bytes
    // held, a block of 200 exceeds the 96 left, so a file that grew since it was opened is
    // refused.
    if (count > largest - contents.size()) {
      refusalReason = tooLarge;
      return "";
    }
    contents.append(block, count);
  }
  // A read error midway has set refusalReason in readBlock, so the partial contents are dropped.
  return readable() ? contents : "";
}

}  // namespace Model
