// A folder's lock is taken on a file the folder keeps for it.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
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
      const std::string refused = c.held ? "" : folder.string() + " cannot be locked against other programs: ";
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

}  // namespace
