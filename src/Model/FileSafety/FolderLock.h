#ifndef FOLDERLOCK_H
#define FOLDERLOCK_H

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "FileIdentities.h"

// Keeps the switch of a group of files in a folder (FileGroupReplacement)
// apart from every recovery and reading of that folder's files, across
// processes. It is the system's lock (flock) of a file the folder keeps for
// the purpose, `fileName`, which the system lets go when the process ends,
// also in a crash. The lock file is one of the folder's own files: it is
// made once and never removed, by no save and no recovery, and no record of
// a replacement may name it. Whoever makes it gives it the folder's group
// and read and write permissions, whatever that user's umask, so that
// everyone who may read the folder may open it.
//
// Whoever may change the folder opens the lock file for writing, making it
// when it is not there yet, and takes the lock alone; one who can only read
// the folder opens it for reading and shares the lock with other readers,
// so no reader ever meets a switch half done. The lock is taken on a file,
// not on the folder, because a network file system (NFS) emulates flock by
// byte-range locks, where a lock taken alone needs a descriptor opened for
// writing, and a folder cannot be opened so. Anything else under the lock
// file's name (a folder, a link, a pipe, a socket) locks nothing: it is
// refused, named for the user to remove, and never waited on.
//
// A load may read without the lock where the lock file cannot be had for
// it: a reader that may not make it finds none yet, or finds one it may not
// open. Every writer makes the lock file before it changes anything in the
// folder, and nobody removes it, so no switch has begun while it is
// missing; one that this user may not open may be another's, held. Such a
// load reads unlocked, then looks again (readUndisturbed): when the files it
// read, the record of a replacement or the lock file were made, replaced or
// changed meanwhile, a switch may have run under the read, which is then
// done again.
//
// Where the file system offers no locks at all (no lock service answers, or
// the file system has none), the folder is used without one, and nothing
// claims that other programs are kept out (unlocked): saves keep apart by
// their records of a replacement instead (FileGroupReplacement), and a load
// reads unlocked as well, and looks again.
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

  // Locks `folder` for a save of its files.
  explicit FolderLock(const std::string& folder);
  // Locks `folder` for a load of its files. `watched` are the bare names
  // whose change tells that a save ran under a read made without the lock:
  // the files read and the record of a replacement.
  FolderLock(const std::string& folder, const std::vector<std::string>& watched);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  bool held() const { return state == State::held; }
  // The folder's files may be used now: the lock is held, a load may read
  // without it (see readUndisturbed), or the file system offers no locks.
  bool permits() const { return state != State::refused; }
  // The file system offers no locks: the folder is used unlocked, and other
  // programs are not kept out.
  bool unlocked() const { return state == State::unlocked; }
  // Another program's save may be under way unseen: the file system offers
  // no locks, or the lock file is there but this user may not open it.
  // Whoever uses the folder so changes nothing in it.
  bool saveMayBeUnderWay() const { return state == State::unlocked || state == State::unopenable; }
  // Another held the lock for the whole of `patience`.
  bool inUse() const { return busy; }
  // There is no folder of that name: nothing in it can be switched or read.
  bool absent() const { return missing; }
  // What is under the lock file's name is not a file the folder can be
  // locked with; the refusal names it and says to remove it.
  bool lockFileUnusable() const { return notAFile; }
  // Why the lock is not held, naming the folder and, when another program
  // holds it, what the user can do; empty while it is held or not needed.
  const std::string& refusal() const { return why; }
  // The sentence that tells the user that the folder is used without a
  // lock, as its file system offers none; empty otherwise.
  std::string unlockedNotice() const;
  // Once the folder's files are read: whether no switch can have run under
  // the read. False only when the read went without the lock and a watched
  // file or the lock file has been made, removed, replaced or changed since
  // the lock was asked for; the read is then to be done again under a new
  // lock.
  bool readUndisturbed() const;

 private:
  enum class State { held, notMadeYet, unopenable, unlocked, refused };

  FolderLock(const std::string& folder, const std::vector<std::string>& watched, bool loading);

  // Opens the lock file, for writing when `changing` (made when missing),
  // else for reading; -1 when it cannot be opened.
  int openLockFile(bool changing) const;
  // Makes the lock file, of the folder's group where the maker may give it
  // that, readable by whoever may read the folder and writable by whoever
  // may write it; -1 when it cannot be made.
  int makeLockFile() const;
  // Records why the lock file could not be opened (errno `error`) for a
  // user who may change the folder (`changing`) or not, or that a load
  // (`loading`) reads without it.
  void refuseOrReadUnlocked(int error, bool changing, bool loading);
  // Records that the lock cannot be had, for the errno `error`.
  void refuse(int error);
  // Records that what is under the lock file's name is no file to lock.
  void refuseLockFile();

  std::string folder;
  std::string lockFile;
  std::vector<std::string> watched;
  int descriptor = -1;
  State state = State::refused;
  bool busy = false;
  bool missing = false;
  bool notAFile = false;
  std::string why;
  // The watched files and the lock file as a read without the lock found
  // them first.
  std::optional<FileIdentities> beforeRead;
};

#endif
