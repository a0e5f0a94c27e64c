#ifndef FOLDERLOCK_H
#define FOLDERLOCK_H

#include <chrono>
#include <string>

// Keeps the switch of a group of files in a folder (FileGroupReplacement)
// apart from every recovery and reading of that folder's files, across
// processes. It is the system's lock on the folder itself (flock on a
// descriptor of the folder, opened for reading), so no file is made for it,
// and the system lets it go when the process ends, also in a crash.
//
// Whoever may change the folder takes the lock alone; one who can only read
// it shares the lock with other readers, so no reader ever meets a switch
// half done. Anyone who may read a folder may lock it, and a program may be
// stopped while it holds the lock: a lock another holds is asked for again
// and again for at most `patience`, never waited for without end on the
// caller's thread, and then refused with a reason that says another program
// is using the folder. Two locks of one folder exclude each other within a
// process as well: whoever holds one gets no other.
class FolderLock {
 public:
  // How long a lock that another holds is asked for before giving up.
  static constexpr std::chrono::seconds patience{5};

  explicit FolderLock(const std::string& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  bool held() const { return descriptor >= 0; }
  // Another held the lock for the whole of `patience`.
  bool inUse() const { return busy; }
  // There is no folder of that name: nothing in it can be switched or read.
  bool absent() const { return missing; }
  // Why the lock is not held, naming the folder and, when another program
  // holds it, what the user can do; empty while it is held.
  const std::string& refusal() const { return why; }

 private:
  int descriptor = -1;
  bool busy = false;
  bool missing = false;
  std::string why;
};

#endif
