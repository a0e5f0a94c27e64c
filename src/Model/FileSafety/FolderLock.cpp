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

// Not through a link, which might lead out of the folder; not waiting on a
// pipe put in its place.
constexpr int lockFileFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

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

// The mode of the lock file of a folder of mode `folder`: readable by the
// owner, group and others where they may read or enter the folder, writable
// where they may write it, and always by its maker.
mode_t lockFileMode(mode_t folder) {
  mode_t mode = S_IRUSR | S_IWUSR;
  for (const int shift : {0, 3, 6}) {
    if ((folder & ((S_IROTH | S_IXOTH) << shift)) != 0) mode |= S_IROTH << shift;
    if ((folder & (S_IWOTH << shift)) != 0) mode |= S_IWOTH << shift;
  }
  return mode;
}

bool isRegularFile(int descriptor) {
  struct stat status {};
  return fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

FolderLock::FolderLock(const std::string& folder) : FolderLock(folder, {}, false) {}

FolderLock::FolderLock(const std::string& folder, const std::vector<std::string>& watched)
    : FolderLock(folder, watched, true) {}

FolderLock::FolderLock(const std::string& folder, const std::vector<std::string>& watched, bool loading)
    : folder(folder), lockFile(folder + "/" + fileName), watched(watched) {
  this->watched.emplace_back(fileName);
  const bool changing = access(folder.c_str(), W_OK | X_OK) == 0;
  descriptor = openLockFile(changing);
  if (descriptor < 0) {
    refuseOrReadUnlocked(errno, changing, loading);
  } else if (!isRegularFile(descriptor)) {
    close(descriptor);
    descriptor = -1;
    refuseLockFile();
  } else if (const int refused = lockWithinPatience(descriptor, changing ? LOCK_EX : LOCK_SH); refused == 0) {
    state = State::held;
  } else {
    close(descriptor);
    descriptor = -1;
    if (!offersNoLocks(refused)) {
      refuse(refused);
    } else {
      // Used as before there were locks: nothing keeps other programs out.
      state = State::unlocked;
      std::cout << folder << " is used unlocked, not kept from other programs: its file system offers no locks ("
                << std::strerror(refused) << ")" << std::endl;
    }
  }
  if (loading && state != State::held && state != State::refused) beforeRead.emplace(folder, this->watched);
}

FolderLock::~FolderLock() {
  if (descriptor >= 0) close(descriptor);
}

int FolderLock::openLockFile(bool changing) const {
  int opened = -1;
  if (changing) {
    // Made when missing; one that another program made meanwhile is opened.
    do {
      opened = open(lockFile.c_str(), O_RDWR | lockFileFlags);
    } while (opened < 0 && errno == ENOENT && (opened = makeLockFile()) < 0 && errno == EEXIST);
    // A lock file another user made may be only readable: the lock is then
    // asked for on a descriptor for reading, which a local file system grants.
    if (opened >= 0 || errno != EACCES) return opened;
  }
  return open(lockFile.c_str(), O_RDONLY | lockFileFlags);
}

int FolderLock::makeLockFile() const {
  struct stat status {};
  const bool folderKnown = stat(folder.c_str(), &status) == 0;
  const mode_t mode = folderKnown ? lockFileMode(status.st_mode) : S_IRUSR | S_IWUSR;
  const int made = open(lockFile.c_str(), O_RDWR | O_CREAT | O_EXCL | lockFileFlags, mode);
  if (made < 0) return made;
  // The folder's group, where the maker may give it, so that the group's
  // permissions are those of the folder's readers. The mode given at
  // creation is cut by the maker's umask, which would keep other readers of
  // the folder out: it is given again in full, after the group, whose change
  // may clear bits of it.
  if (folderKnown) static_cast<void>(fchown(made, static_cast<uid_t>(-1), status.st_gid));
  static_cast<void>(fchmod(made, mode));
  return made;
}

void FolderLock::refuseOrReadUnlocked(int error, bool changing, bool loading) {
  struct stat status {};
  const bool named = lstat(lockFile.c_str(), &status) == 0;
  if (named && !S_ISREG(status.st_mode)) {
    refuseLockFile();
  } else if (named && error == EACCES && loading) {
    // Another user's lock file this user may not open: a load reads without
    // it, then looks again (readUndisturbed).
    state = State::unopenable;
  } else if (error == ENOENT && !changing && PlatformFiles::isFolder(folder)) {
    // Whoever may not make the lock file and finds none reads unlocked, then
    // looks again.
    state = State::notMadeYet;
  } else {
    refuse(error);
  }
}

void FolderLock::refuse(int error) {
  state = State::refused;
  missing = error == ENOENT;
  busy = error == EWOULDBLOCK;
  why = busy ? "another program is using " + folder +
                   "; close that program or wait until it has finished with it, then try again"
             : folder + " cannot be locked against other programs: " + std::strerror(error);
}

void FolderLock::refuseLockFile() {
  state = State::refused;
  notAFile = true;
  why = lockFile + " is not a file the folder can be locked with; remove it, then try again";
}

std::string FolderLock::unlockedNotice() const {
  if (!unlocked()) return "";
  return folder + " is used without a lock, as its file system offers none: two programs must not change it at once.";
}

bool FolderLock::readUndisturbed() const { return !beforeRead || FileIdentities(folder, watched) == *beforeRead; }
