/*
 * Replaces libc's fsync, link, linkat, rename, renameat2, unlink, flock, kill and open with
 * wrappers so that tests can watch these calls or make them fail. Each wrapper looks up the real
 * function once. While a hook is set, the wrapper asks it first: a nonzero answer becomes errno
 * and the call returns -1 without reaching the system. onFileSystemCall is the state they share:
 * FileSystemCallLog sets it to record calls, and runStoppedAtCall sets it in a forked child to end
 * that child at a chosen call. onProcessQuery guards only kill with signal 0 and opens of numbered
 * /proc entries, and onLockRefused hears of real flock refusals.
 */
#include "FileSystemCalls.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstring>
#include <filesystem>

// When a hook is empty, every wrapper passes its call straight to the system.
std::function<int(const FileSystemCall& call)> onFileSystemCall;
std::function<void(const FileSystemCall& call)> onLockRefused;
std::function<int(const FileSystemCall& call)> onProcessQuery;

namespace {

template <typename Function>
Function* systemCall(const char* name) {
  // RTLD_NEXT returns the next definition in lookup order, the real function, so a wrapper never
  // calls itself.
  return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

// False, with errno set, when the test makes the call fail.
bool allowed(const FileSystemCall& call,
             const std::function<int(const FileSystemCall& call)>& answer = onFileSystemCall) {
  // The answer is 0 to let the call through, or else the errno value to fail it with.
  const int error = answer(call);
  if (error != 0) errno = error;
  return error == 0;
}

// Whether `path` names a file of a process under /proc.
bool ofAProcess(const char* path) {
  constexpr char proc[] = "/proc/";
  // "/proc/42/status" matches, while "/proc/self/fd/3" does not, because 's' is not a digit.
  return std::strncmp(path, proc, sizeof proc - 1) == 0 &&
         std::isdigit(static_cast<unsigned char>(path[sizeof proc - 1]));
}

std::string nameOfOpenFile(int fd) {
  char name[PATH_MAX] = {};
  // readlink writes no terminating NUL, so the returned length bounds the string; a failure or an
  // empty result gives an empty name.
  const ssize_t length = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), name, sizeof name - 1);
  return length > 0 ? std::string(name, static_cast<std::size_t>(length)) : std::string();
}

}  // namespace

int lockAsNfs(const FileSystemCall& call) {
  const bool alone = call.name == "flock" && (call.operation & LOCK_EX) != 0;
  // Only an exclusive flock on a descriptor opened read-only fails, with EBADF; shared locks and
  // all other calls pass.
  return alone && (fcntl(call.descriptor, F_GETFL) & O_ACCMODE) == O_RDONLY ? EBADF : 0;
}

// Every flock fails with ENOLCK; all other calls pass.
int lockWithoutLockService(const FileSystemCall& call) { return call.name == "flock" ? ENOLCK : 0; }

const FileSystemAnswer fileSystemsWithLocks[2] = {{"local", [](const FileSystemCall&) { return 0; }},
                                                  {"NFS", lockAsNfs}};
const FileSystemAnswer networkFileSystems[2] = {{"NFS", lockAsNfs},
                                                {"NFS without its lock service", lockWithoutLockService}};

bool runStoppedAtCall(std::size_t call, const std::function<void()>& work,
                      const std::function<int(const FileSystemCall& call)>& answer) {
  constexpr int stoppedStatus = 75;
  // Flushing before fork keeps buffered output from being written twice, once by each process.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    std::size_t made = 0;
    // Counting starts at 1: with call 3, the first two hooked calls go to answer, or pass when it
    // is empty, and the third ends the child.
    onFileSystemCall = [call, &made, &answer](const FileSystemCall& next) {
      // Ends the process at once: nothing is unwound or flushed, as in a crash.
      if (++made == call) _exit(stoppedStatus);
      return answer ? answer(next) : 0;
    };
    work();
    // _exit skips the atexit handlers and destructors the child inherited from the test process.
    _exit(0);
  }
  int status = 0;
  // This is true only when work made at least `call` hooked calls; a failed fork or wait, a signal
  // or a normal exit all give false.
  if (child < 0 || waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == stoppedStatus;
}

FileSystemCallLog::FileSystemCallLog() {
  // This replaces any hook already set, and the destructor clears the hook instead of restoring
  // it.
  onFileSystemCall = [this](const FileSystemCall& call) {
    calls.push_back(call);
    return 0;
  };
}

FileSystemCallLog::~FileSystemCallLog() { onFileSystemCall = nullptr; }

// Calls are walked in order. An fsync of the folder itself marks it flushed, and any later call
// other than fsync or flock whose path or target is an entry of the folder marks it unflushed. For
// example, renaming to folder/x and then running fsync on the folder gives true, while the reverse
// order gives false. With no calls, the result is true.
bool FileSystemCallLog::lastChangeFlushed(const std::string& folder) const {
  const auto inFolder = [&folder](const std::string& path) {
    return !path.empty() && std::filesystem::path(path).parent_path() == folder;
  };
  bool flushed = true;
  for (const FileSystemCall& call : calls) {
    if (call.name == "fsync" && call.path == folder)
      flushed = true;
    else if (call.name != "fsync" && call.name != "flock" && (inFolder(call.path) || inFolder(call.to)))
      flushed = false;
  }
  return flushed;
}

extern "C" int fsync(int fd) {
  static const auto next = systemCall<int(int)>("fsync");
  if (onFileSystemCall && !allowed({"fsync", nameOfOpenFile(fd), "", fd})) return -1;
  return next(fd);
}

// Paths are recorded as given; the folder descriptors of the *at forms are not recorded.
extern "C" int link(const char* from, const char* to) noexcept {
  static const auto next = systemCall<int(const char*, const char*)>("link");
  if (onFileSystemCall && !allowed({"link", from, to})) return -1;
  return next(from, to);
}

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) noexcept {
  static const auto next = systemCall<int(int, const char*, int, const char*, int)>("linkat");
  if (onFileSystemCall && !allowed({"linkat", from, to})) return -1;
  return next(fromFolder, from, toFolder, to, flags);
}

extern "C" int rename(const char* from, const char* to) noexcept {
  static const auto next = systemCall<int(const char*, const char*)>("rename");
  if (onFileSystemCall && !allowed({"rename", from, to})) return -1;
  return next(from, to);
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) noexcept {
  static const auto next = systemCall<int(int, const char*, int, const char*, unsigned)>("renameat2");
  if (onFileSystemCall && !allowed({"renameat2", from, to})) return -1;
  return next(fromFolder, from, toFolder, to, flags);
}

extern "C" int unlink(const char* path) noexcept {
  static const auto next = systemCall<int(const char*)>("unlink");
  if (onFileSystemCall && !allowed({"unlink", path, ""})) return -1;
  return next(path);
}

extern "C" int flock(int fd, int operation) noexcept {
  static const auto next = systemCall<int(int, int)>("flock");
  // Building the call in a lambda runs readlink only when a hook needs the call.
  const auto call = [fd, operation] { return FileSystemCall{"flock", nameOfOpenFile(fd), "", fd, operation}; };
  if (onFileSystemCall && !allowed(call())) return -1;
  const int result = next(fd, operation);
  // errno is set again after the hook, because the hook may have changed it.
  if (result != 0 && errno == EWOULDBLOCK && onLockRefused) {
    onLockRefused(call());
    errno = EWOULDBLOCK;
  }
  return result;
}

extern "C" int kill(pid_t pid, int signal) noexcept {
  static const auto next = systemCall<int(pid_t, int)>("kill");
  // Signal 0 only checks whether the process exists; its pid goes to the hook as the path.
  if (signal == 0 && onProcessQuery && !allowed({"kill", std::to_string(pid), ""}, onProcessQuery)) return -1;
  return next(pid, signal);
}

extern "C" int open(const char* path, int flags, ...) {
  static const auto next = systemCall<int(const char*, int, ...)>("open");
  mode_t mode = 0;
  // O_TMPFILE contains the O_DIRECTORY bits, so the whole mask is compared.
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list arguments;
    va_start(arguments, flags);
    mode = static_cast<mode_t>(va_arg(arguments, int));
    va_end(arguments);
  }
  if (onProcessQuery && ofAProcess(path) && !allowed({"open", path, ""}, onProcessQuery)) return -1;
  return next(path, flags, mode);
}
