#include "FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace {

constexpr std::chrono::milliseconds askAgainAfter{50};

// Takes the lock of `descriptor` in `mode`, asking again while another
// holds it, until `FolderLock::patience` has passed; 0, or the errno of the
// last refusal.
int lockWithinPatience(int descriptor, int mode) {
  const auto deadline = std::chrono::steady_clock::now() + FolderLock::patience;
  for (;;) {
    if (flock(descriptor, mode | LOCK_NB) == 0) return 0;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) return errno;
    std::this_thread::sleep_for(askAgainAfter);
  }
}

}  // namespace

FolderLock::FolderLock(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    missing = errno == ENOENT;
    why = folder + " cannot be locked against other programs: " + std::strerror(errno);
    return;
  }
  const bool changing = access(folder.c_str(), W_OK | X_OK) == 0;
  const int refused = lockWithinPatience(fd, changing ? LOCK_EX : LOCK_SH);
  if (refused != 0) {
    busy = refused == EWOULDBLOCK;
    why = busy ? "another program is using " + folder +
                     "; close that program or wait until it has finished with it, then try again"
               : folder + " cannot be locked against other programs: " + std::strerror(refused);
    close(fd);
    return;
  }
  descriptor = fd;
}

FolderLock::~FolderLock() {
  if (descriptor >= 0) close(descriptor);
}
