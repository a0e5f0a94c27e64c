// A folder's lock is taken on a file the folder keeps for it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "FileText.h"
#include "FolderLock.h"
#include "TemporaryHome.h"

namespace fs = std::filesystem;

namespace {

// A program that may change a folder locks it on its lock file, made when it
// is not there yet and kept as it is when it is. A lock file that is a link
// is not followed, so no file elsewhere is made or locked; a folder that is
// not there is told as such.
TEST(FolderLockTest, AFolderIsLockedOnItsOwnLockFileAndNothingElse) {
  const TemporaryHome temp;
  const fs::path folder = temp.work() / "classifier";
  const fs::path lockFile = folder / FolderLock::fileName;
  const fs::path elsewhere = temp.home() / "thesis.txt";
  const struct {
    const char* name;
    std::function<void()> layOut;
    bool held;
    std::string lockFileHolds;  // "link" for a link
  } cases[] = {
      {"no lock file yet", [] {}, true, ""},
      {"a lock file an earlier program made", [&] { writeFileText(lockFile, "made earlier"); }, true, "made earlier"},
      {"a lock file that is a link to a file elsewhere", [&] { fs::create_symlink(elsewhere, lockFile); }, false,
       "link"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    c.layOut();
    {
      const FolderLock lock(folder.string());
      EXPECT_EQ(lock.held(), c.held);
      EXPECT_EQ(lock.permits(), c.held);
      const std::string refused = c.held ? "" : lockFile.string() + " is not a file the folder can be locked with";
      EXPECT_EQ(lock.refusal().substr(0, refused.size()), refused);
    }
    if (c.lockFileHolds == "link") {
      EXPECT_TRUE(fs::is_symlink(lockFile));
    } else {
      EXPECT_EQ(readFileText(lockFile), c.lockFileHolds);
    }
    EXPECT_FALSE(fs::exists(elsewhere));
  }
  const FolderLock lock((temp.work() / "missing").string());
  EXPECT_FALSE(lock.permits());
  EXPECT_TRUE(lock.absent());
  EXPECT_FALSE(fs::exists(temp.work() / "missing"));
}

// The lock file is made with the folder's permissions, whatever the umask
// of the user who makes it: readable by the owner, group and others where
// the folder lets them read or enter it, writable where it lets them write
// it, and of the folder's group, so that everyone who may read the folder
// may open it. A lock file made earlier keeps its own.
TEST(FolderLockTest, TheLockFileIsMadeWithTheFoldersPermissionsWhateverTheUmask) {
  const TemporaryHome temp;
  const fs::path folder = temp.work() / "classifier";
  const struct {
    mode_t mask;
    mode_t folderMode;
    mode_t lockFileMode;
  } cases[] = {{077, 0755, 0644}, {027, 0755, 0644}, {027, 0750, 0640}, {077, 0775, 0664},
               {022, 0711, 0644}, {022, 0700, 0600}, {077, 0777, 0666}};
  // Another group than the maker's, where the maker may give the file one.
  const gid_t folderGroup = geteuid() == 0 ? 65534 : getegid();
  for (const auto& c : cases) {
    std::ostringstream trace;
    trace << std::oct << "umask " << c.mask << ", folder " << c.folderMode;
    SCOPED_TRACE(trace.str());
    fs::remove_all(folder);
    fs::create_directories(folder);
    ASSERT_EQ(chown(folder.c_str(), static_cast<uid_t>(-1), folderGroup), 0);
    ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
    const mode_t usual = umask(c.mask);
    const bool held = FolderLock(folder.string()).held();
    umask(usual);
    EXPECT_TRUE(held);
    struct stat status {};
    ASSERT_EQ(lstat((folder / FolderLock::fileName).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, c.lockFileMode);
    EXPECT_EQ(status.st_gid, folderGroup);
  }
  ASSERT_EQ(chmod((folder / FolderLock::fileName).c_str(), 0600), 0);
  EXPECT_TRUE(FolderLock(folder.string()).held());
  EXPECT_EQ(fs::status(folder / FolderLock::fileName).permissions(), fs::perms(0600));
}

}  // namespace
