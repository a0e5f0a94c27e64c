#ifndef FOLDERLOCK_H
#define FOLDERLOCK_H

#include <chrono>
#include <string>

// Keeps the switch of a group of files in a folder (FileGroupReplacement)
// apart from every recovery and reading of that folder's files, across
// processes. It is the system's lock (flock) of a file the folder keeps for
// the purpose, `fileName`, which the system lets go when the process ends,
// also in a crash. The lock file is one of the folder's own files: it is
// made once and never removed, by no save and no recovery, and no record of
// a replacement may name it.
//
// Whoever may change the folder opens the lock file for writing, making it
// when it is not there yet, and takes the lock alone; one who can only read
// the folder opens it for reading and shares the lock with other readers,
// so no reader ever meets a switch half done. The lock is taken on a file,
// not on the folder, because a network file system (NFS) emulates flock by
// byte-range locks, where a lock taken alone needs a descriptor opened for
// writing, and a folder cannot be opened so.
//
// A reader that may not make the lock file may find none yet. Every writer
// makes it before it changes anything in the folder, and nobody removes it,
// so no switch has begun while it is missing: such a reader reads without a
// lock and then looks again (readUndisturbed); when the lock file has
// appeared meanwhile a switch may have run under the read, which is then
// done again, with the lock.
//
// Where the file system offers no locks at all (no lock service answers, or
// the file system has none), the folder is used without one, as before
// there were locks, and nothing claims that other programs are kept out
// (unlocked).
//
// Anyone who may read a folder may lock it, and a program may be stopped
// while it holds the lock: a lock another holds is asked for again and again
// for at most `patience`, never waited for without end on the caller's
// thread, and then refused with a reason that says another program is using
// the folder. On a local file system two locks of one folder exclude each
// other within a process as well; NFS does not keep a process from itself,
// so a process takes no second lock of a folder it holds.
class FolderLock {
 public:
  // How long a lock that another holds is asked for before giving up.
  static constexpr std::chrono::seconds patience{5};
  // The name of the lock file in the folder.
  static constexpr const char* fileName = "folder.lock";

  explicit FolderLock(const std::string& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  bool held() const { return state == State::held; }
  // The folder's files may be used now: the lock is held, the lock file is
  // not made yet (see readUndisturbed), or the file system offers no locks.
  bool permits() const { return state != State::refused; }
  // The file system offers no locks: the folder is used unlocked, and other
  // programs are not kept out.
  bool unlocked() const { return state == State::unlocked; }
  // Another held the lock for the whole of `patience`.
  bool inUse() const { return busy; }
  // There is no folder of that name: nothing in it can be switched or read.
  bool absent() const { return missing; }
  // Why the lock is not held, naming the folder and, when another program
  // holds it, what the user can do; empty while it is held or not needed.
  const std::string& refusal() const { return why; }
  // Once the folder's files are read: whether no switch can have run under
  // the read. False only when the read went without the lock because there
  // was no lock file, and a writer has made it since; the read is then to be
  // done again under a new lock.
  bool readUndisturbed() const;

 private:
  enum class State { held, notMadeYet, unlocked, refused };

  // Opens the lock file, for writing when `changing` (made when missing),
  // else for reading; -1 when it cannot be opened.
  int openLockFile(bool changing) const;
  // Records that the lock cannot be had, for the errno `error`.
  void refuse(int error);

  std::string folder;
  std::string lockFile;
  int descriptor = -1;
  State state = State::refused;
  bool busy = false;
  bool missing = false;
  std::string why;
};

#endif
