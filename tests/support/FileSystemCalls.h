#ifndef FILESYSTEMCALLS_H
#define FILESYSTEMCALLS_H

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// In this test program the calls through which a save flushes a file or
// changes a folder, and through which a folder is locked, pass here first,
// so that a test sees them in order and can make one fail as a file system
// or a failing disk would.
struct FileSystemCall {
  std::string name;     // "fsync", "link", "linkat", "rename", "renameat2", "unlink" or "flock"
  std::string path;     // the file flushed or locked, or the first name the call is given
  std::string to;       // the name a link or rename makes; empty for the others
  int descriptor = -1;  // the descriptor flushed or locked; -1 for the others
  int operation = 0;    // what flock is asked (LOCK_EX or LOCK_SH, with LOCK_NB); 0 for the others
};

// While set, called before every such call: a nonzero errno value makes the
// call fail with it, zero lets it run.
extern std::function<int(const FileSystemCall& call)> onFileSystemCall;

// While set, called after every flock call refused because another holds
// the lock (EWOULDBLOCK): the process is waiting for that lock.
extern std::function<void(const FileSystemCall& call)> onLockRefused;

// While set, called before the program asks the system about another
// process by its id: "kill" with signal 0 (`path` the process id) and "open"
// of a file under /proc/<id>/ (`path` the file). A nonzero errno value makes
// the call fail with it, as where /proc hides other users' processes: kill
// answers EPERM for a process that lives, and its files are not there.
extern std::function<int(const FileSystemCall& call)> onProcessQuery;

// How file systems other than a local one answer flock, as onFileSystemCall
// answers: NFS emulates flock by byte-range locks, so a lock taken alone is
// refused (EBADF) on a descriptor opened for reading only; where no lock
// service answers (NFSv3 without its lock daemon) every lock is refused
// (ENOLCK).
int lockAsNfs(const FileSystemCall& call);
int lockWithoutLockService(const FileSystemCall& call);
// File systems by name and answer: those whose locks keep programs apart
// (a local one, which grants every lock it can, and NFS), and those of a
// network home folder (NFS, with and without its lock service).
using FileSystemAnswer = std::pair<const char*, int (*)(const FileSystemCall& call)>;
extern const FileSystemAnswer fileSystemsWithLocks[2];
extern const FileSystemAnswer networkFileSystems[2];

// Runs `work` in a child process that is stopped, as a crash would stop it,
// right before its `call`-th such call (counted from 1); a `work` that makes
// fewer calls runs to its end. The calls before are answered by `answer`
// when given (as onFileSystemCall would), else run. True when the child was
// stopped, false when it ran to its end (or could not be started). Only what
// `work` leaves on disk reaches the caller.
bool runStoppedAtCall(std::size_t call, const std::function<void()>& work,
                      const std::function<int(const FileSystemCall& call)>& answer = nullptr);

// Records every such call made while it lives, letting each run.
class FileSystemCallLog {
 public:
  FileSystemCallLog();
  ~FileSystemCallLog();
  FileSystemCallLog(const FileSystemCallLog&) = delete;
  FileSystemCallLog& operator=(const FileSystemCallLog&) = delete;

  // Whether `folder` was flushed after the last call that made or removed a
  // name in it: only then does a power cut find the folder as it was left.
  bool lastChangeFlushed(const std::string& folder) const;

 private:
  std::vector<FileSystemCall> calls;
};

#endif
