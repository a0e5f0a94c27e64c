#include "FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <thread>

#include "PlatformFiles.h"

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

// The refusals by which a file system says it offers no locks at all, to
// anyone: no lock service answers (NFS without one), or it has none.
bool offersNoLocks(int error) { return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS; }

}  // namespace

FolderLock::FolderLock(const std::string& folder) : folder(folder), lockFile(folder + "/" + fileName) {
  const bool changing = access(folder.c_str(), W_OK | X_OK) == 0;
  descriptor = openLockFile(changing);
  if (descriptor < 0) {
    const int error = errno;
    // Whoever may not make the lock file and finds none reads unlocked, then
    // looks again (readUndisturbed).
    if (error == ENOENT && !changing && PlatformFiles::isFolder(folder))
      state = State::notMadeYet;
    else
      refuse(error);
    return;
  }
  const int refused = lockWithinPatience(descriptor, changing ? LOCK_EX : LOCK_SH);
  if (refused == 0) {
    state = State::held;
    return;
  }
  close(descriptor);
  descriptor = -1;
  if (!offersNoLocks(refused)) {
    refuse(refused);
    return;
  }
  // Used as before there were locks: nothing keeps other programs out.
  state = State::unlocked;
  std::cout << folder << " is used unlocked, not kept from other programs: its file system offers no locks ("
            << std::strerror(refused) << ")" << std::endl;
}

FolderLock::~FolderLock() {
  if (descriptor >= 0) close(descriptor);
}

int FolderLock::openLockFile(bool changing) const {
  // Not through a link, which might lead out of the folder; not waiting on
  // a pipe put in its place.
  constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  if (changing) {
    const int made = open(lockFile.c_str(), O_RDWR | O_CREAT | flags, 0666);
    // A lock file another user made may be only readable: the lock is then
    // asked for on a descriptor for reading, which a local file system grants.
    if (made >= 0 || errno != EACCES) return made;
  }
  return open(lockFile.c_str(), O_RDONLY | flags);
}

void FolderLock::refuse(int error) {
  state = State::refused;
  missing = error == ENOENT;
  busy = error == EWOULDBLOCK;
  why = busy ? "another program is using " + folder +
                   "; close that program or wait until it has finished with it, then try again"
             : folder + " cannot be locked against other programs: " + std::strerror(error);
}

bool FolderLock::readUndisturbed() const {
  struct stat status {};
  return state != State::notMadeYet || (lstat(lockFile.c_str(), &status) != 0 && errno == ENOENT);
}
