/*
 * Answers the settings folder's questions about the system: where the home folder is, whether a
 * path is a folder or a file, making one folder level, copying a file in without overwriting,
 * removing a tree, and writing a buffer whole. removeTree asks isSafeToRemove first, which
 * compares normalised paths with homeFolder's answer, so a removal never reaches the root, the
 * home folder or any folder above it.
 */
#include "PlatformFiles.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace PlatformFiles {

std::string homeFolder(bool& fromDriveAndPath, std::string& drive, std::string& path) {
  fromDriveAndPath = false;
  const char* homeDrive = std::getenv("HOMEDRIVE");
  const char* homePath = std::getenv("HOMEPATH");
  if (homeDrive != nullptr && homePath != nullptr) {
    // Values left over from another system (such as "C:" and "\Users\x")
    // would name a folder relative to the run folder: only an existing
    // absolute folder is taken.
    const std::string joined = std::string(homeDrive) + homePath;
    // Only an absolute result is taken: "C:" with "\Users\x" starts with 'C' and falls through to
    // HOME.
    if (!joined.empty() && joined[0] == '/' && isFolder(joined)) {
      fromDriveAndPath = true;
      drive = homeDrive;
      path = homePath;
      return joined;
    }
  }
  const char* home = std::getenv("HOME");
  // An empty HOME counts as unset, so the password entry is asked next.
  if (home != nullptr && home[0] != '\0') return home;
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr)
    return entry->pw_dir;
  return "";
}

bool isFolder(const std::string& path) {
  struct stat status {};
  return !path.empty() && stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool isFile(const std::string& path) {
  struct stat status {};
  return !path.empty() && stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

// The 0777 mode is cut by the process umask.
bool makeFolder(const std::string& path) { return !path.empty() && mkdir(path.c_str(), 0777) == 0; }

int copyIntoFolderKeepingExisting(const std::string& source, const std::string& folder) {
  std::error_code error;
  if (!isFolder(folder)) return 1;
  const fs::path destination = fs::path(folder) / fs::path(source).filename();
  // An existing destination counts as success; skip_existing also keeps a file that appears
  // between this test and the copy.
  if (fs::exists(destination, error)) return 0;
  fs::copy_file(source, destination, fs::copy_options::skip_existing, error);
  return error ? 1 : 0;
}

namespace {

fs::path normalised(const std::string& path) {
  std::error_code error;
  fs::path result = fs::weakly_canonical(fs::absolute(path), error);
  // When links cannot be resolved, the absolute path is only tidied lexically.
  if (error) result = fs::absolute(path).lexically_normal();
  // "/a/b/" and "/a/b" name the same folder.
  if (!result.has_filename() && result != result.root_path()) result = result.parent_path();
  return result;
}

// Whether `ancestor` is `path` itself or one of the folders above it.
bool contains(const fs::path& ancestor, const fs::path& path) {
  auto a = ancestor.begin();
  auto p = path.begin();
  for (; a != ancestor.end(); ++a, ++p) {
    // With ancestor "/home/u" and path "/home", the path runs out first, so the answer is false.
    if (p == path.end() || *a != *p) return false;
  }
  return true;
}

}  // namespace

bool isSafeToRemove(const std::string& path) {
  if (path.empty()) return false;
  const fs::path target = normalised(path);
  if (target == target.root_path()) return false;
  bool fromDriveAndPath = false;
  std::string drive, homePath;
  const std::string home = homeFolder(fromDriveAndPath, drive, homePath);
  // Home "/home/u" refuses targets "/home/u" and "/home", but not "/home/u/x".
  if (!home.empty() && contains(target, normalised(home))) return false;
  return true;
}

int removeTree(const std::string& path) {
  if (!isSafeToRemove(path)) return 1;
  std::error_code error;
  fs::remove_all(path, error);
  return error ? 1 : 0;
}

bool writeWhole(int descriptor, const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t written = write(descriptor, bytes, count);
    if (written < 0 && errno == EINTR) continue;
    // A write of zero bytes stops the loop rather than retrying forever.
    if (written <= 0) return false;
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace PlatformFiles
