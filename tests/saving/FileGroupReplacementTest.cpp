// Files that belong together (a model and its statistics) are replaced all
// together or not at all.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "EndsWithin.h"
#include "FileGroupReplacement.h"
#include "FileSystemCalls.h"
#include "FileText.h"
#include "FolderLock.h"
#include "ProcessOnCue.h"
#include "ReplacementJournal.h"
#include "SaveObstacles.h"
#include "TemporaryHome.h"
#include "TemporaryName.h"

namespace fs = std::filesystem;

namespace {

// Another file bound over a file: that file stays a regular, writable file,
// but it can be neither renamed over nor linked or renamed aside, not even by
// the superuser, until it is unbound.
class BoundFile {
 public:
  BoundFile(const fs::path& other, const fs::path& file) : file(file) {
    bound = mount(other.c_str(), file.c_str(), nullptr, MS_BIND, nullptr) == 0;
  }
  ~BoundFile() {
    if (bound) umount(file.c_str());
  }
  BoundFile(const BoundFile&) = delete;
  BoundFile& operator=(const BoundFile&) = delete;

  bool isBound() const { return bound; }

 private:
  fs::path file;
  bool bound = false;
};

class FileGroupReplacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& [name, text] : old) writeFileText(temp.work() / name, text);
  }
  void TearDown() override { onFileSystemCall = nullptr; }

  // The names in the working folder, sorted.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(temp.work())) found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  }

  // The new contents of every file, the middle one longer than a block.
  FileGroupReplacement group() const {
    FileGroupReplacement files;
    for (const char* name : {"model.dat", "statistics.dat", "shared.dat"})
      files.add((temp.work() / name).string(), fresh.at(name));
    return files;
  }

  // "old" or "new" when every file holds its old or every one its new
  // contents, else "mixed".
  std::string held() const {
    bool allOld = true, allNew = true;
    for (const auto& [name, text] : old) {
      const std::string now = fs::exists(temp.work() / name) ? readFileText(temp.work() / name) : "(missing)";
      allOld = allOld && now == text;
      allNew = allNew && now == fresh.at(name);
    }
    return allOld ? "old" : allNew ? "new" : "mixed";
  }

  TemporaryHome temp;
  // The names in the folder once a commit began there: the targets and the
  // folder's lock file, which is never removed.
  const std::vector<std::string> afterACommit = {FolderLock::fileName, "model.dat", "shared.dat", "statistics.dat"};
  const std::map<std::string, std::string> old = {
      {"model.dat", "old model"}, {"statistics.dat", "old statistics"}, {"shared.dat", "old shared"}};
  const std::map<std::string, std::string> fresh = {
      {"model.dat", "new model"}, {"statistics.dat", std::string(5000, 's')}, {"shared.dat", "new shared"}};
};

TEST_F(FileGroupReplacementTest, EveryFileTakesItsNewContents) {
  FileGroupReplacement files = group();
  files.add((temp.work() / "shared.dat").string(), "newer shared");
  ASSERT_TRUE(files.commit());
  EXPECT_EQ(readFileText(temp.work() / "model.dat"), "new model");
  EXPECT_EQ(readFileText(temp.work() / "statistics.dat"), std::string(5000, 's'));
  EXPECT_EQ(readFileText(temp.work() / "shared.dat"), "newer shared");
  EXPECT_TRUE(temporariesLeftIn(temp.work()).empty());
}

// A save stopped before it recorded its files leaves them under temporary
// names; the next commit in the folder removes them once the folder is its
// own, also those of the folder's files it does not write itself, with locks
// and, where the file system offers none, once it has claimed the folder.
TEST_F(FileGroupReplacementTest, ACommitRemovesWhatAStoppedSaveLeftBesideTheFolderFiles) {
  for (const bool locks : {true, false}) {
    SCOPED_TRACE(locks ? "with locks" : "without locks");
    const std::string left = TemporaryName::claim((temp.work() / "shared.dat").string(), [](const std::string& name) {
      writeFileText(name, "a stopped save's shared");
      return true;
    });
    ASSERT_FALSE(left.empty());
    FileGroupReplacement files({"model.dat", "statistics.dat", "shared.dat"});
    files.add((temp.work() / "model.dat").string(), "new model");
    onFileSystemCall = locks ? nullptr : std::function<int(const FileSystemCall&)>(lockWithoutLockService);
    EXPECT_TRUE(files.commit());
    onFileSystemCall = nullptr;
    EXPECT_EQ(names(), afterACommit);
  }
}

// A power cut right after the group was reported as replaced finds the new
// files and no old one kept beside them.
TEST_F(FileGroupReplacementTest, AGroupReportedAsReplacedLeavesExactlyItsTargetsOnDisk) {
  FileGroupReplacement files = group();
  {
    const FileSystemCallLog log;
    ASSERT_TRUE(files.commit());
    EXPECT_TRUE(log.lastChangeFlushed(fs::canonical(temp.work()).string()));
  }
  EXPECT_EQ(readFileText(temp.work() / "model.dat"), "new model");
  EXPECT_EQ(names(), afterACommit);
}

// Each case runs with hard links, which keep every old file as a second
// link, and on a file system without them, where each old file is renamed
// aside while the new one takes its name.
struct LinkMode {
  const char* name;
  std::function<int(const FileSystemCall&)> answer;
};
const LinkMode linkModes[] = {
    {"with links", [](const FileSystemCall&) { return 0; }},
    {"without links", [](const FileSystemCall& call) { return call.name == "link" ? EPERM : 0; }},
};

// Whatever fails, the group says what its targets now hold: the new
// contents with or without an old file left beside them, the old contents
// untouched, or, where it cannot tell, a journal that recovery follows to
// put every old file back.
TEST_F(FileGroupReplacementTest, AGroupSaysWhatItsTargetsHoldWhateverFails) {
  using Outcome = FileGroupReplacement::Outcome;
  const std::string folder = fs::canonical(temp.work()).string();
  const std::string shared = folder + "/shared.dat", statistics = folder + "/statistics.dat";
  const auto kept = [](const std::string& path) { return path.find(".saving-") != std::string::npos; };
  // Answers one call of the save: the errno it fails with, or 0.
  using Fault = std::function<int(const FileSystemCall&)>;
  const struct {
    const char* name;
    Fault fault;
    Outcome outcome;
  } cases[] = {
      {"nothing fails", [](const FileSystemCall&) { return 0; }, Outcome::replaced},
      {"every folder flush fails",
       [folder](const FileSystemCall& call) { return call.name == "fsync" && call.path == folder ? EIO : 0; },
       Outcome::unchanged},
      {"the journal cannot be put in place",
       [](const FileSystemCall& call) {
         return call.name == "rename" && call.to.find("replacement.journal") != std::string::npos ? EIO : 0;
       },
       Outcome::unchanged},
      {"the last file cannot take its target's name",
       [shared, failed = false](const FileSystemCall& call) mutable {
         const bool first = !failed && call.name == "rename" && call.to == shared;
         failed = failed || first;
         return first ? EIO : 0;
       },
       Outcome::unchanged},
      {"the second file cannot take its name nor be given its old one back",
       [statistics](const FileSystemCall& call) {
         return call.name == "rename" && call.to == statistics ? EIO : 0;
       },
       Outcome::unknown},
      {"the journal cannot be removed",
       [](const FileSystemCall& call) {
         return call.name == "unlink" && call.path.find("replacement.journal") != std::string::npos ? EIO : 0;
       },
       Outcome::unchanged},
      {"the folder cannot be flushed once the journal is removed",
       [folder, removed = false](const FileSystemCall& call) mutable {
         if (call.name == "unlink" && call.path.find("replacement.journal") != std::string::npos) removed = true;
         return removed && call.name == "fsync" && call.path == folder ? EIO : 0;
       },
       Outcome::replacedUnconfirmed},
      {"an old file cannot be removed",
       [kept, statistics](const FileSystemCall& call) {
         return call.name == "unlink" && kept(call.path) && call.path.rfind(statistics, 0) == 0 ? EIO : 0;
       },
       Outcome::copyLeft},
      {"the folder cannot be flushed once the old files are removed",
       [folder, kept, removed = false](const FileSystemCall& call) mutable {
         if (call.name == "unlink" && kept(call.path)) removed = true;
         return removed && call.name == "fsync" && call.path == folder ? EIO : 0;
       },
       Outcome::copyLeft},
  };
  const std::vector<std::string> targets = {"model.dat", "shared.dat", "statistics.dat"};
  for (const LinkMode& mode : linkModes)
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(mode.name) + ": " + c.name);
      SetUp();
      FileGroupReplacement files = group();
      onFileSystemCall = [&mode, fault = c.fault](const FileSystemCall& call) mutable {
        const int error = mode.answer(call);
        return error != 0 ? error : fault(call);
      };
      const bool replaced = files.commit();
      onFileSystemCall = nullptr;
      EXPECT_EQ(files.outcome(), c.outcome);
      const bool allNew = c.outcome == Outcome::replaced || c.outcome == Outcome::copyLeft ||
                          c.outcome == Outcome::replacedUnconfirmed;
      EXPECT_EQ(replaced, allNew);
      if (allNew) {
        EXPECT_EQ(held(), "new");
      }
      if (c.outcome == Outcome::replaced) {
        EXPECT_EQ(names(), afterACommit);
      }
      if (c.outcome == Outcome::unchanged) {
        for (const auto& [name, text] : old) EXPECT_TRUE(untouched(temp.work() / name, text)) << name;
        EXPECT_TRUE(temporariesLeftIn(temp.work()).empty());
      }
      // Recovery then leaves the whole old or the whole new group, and
      // nothing else.
      EXPECT_EQ(ReplacementJournal(temp.work().string()).recover(targets), "");
      EXPECT_EQ(names(), afterACommit);
      const bool oldAgain = c.outcome == Outcome::unknown || c.outcome == Outcome::unchanged;
      EXPECT_EQ(held(), oldAgain ? "old" : "new");
    }
}

// A crash or power cut at any point of a group's save leaves, once the
// folder is recovered, the whole old or the whole new group and no other
// file, even when recovery itself is stopped at any point and run again.
TEST_F(FileGroupReplacementTest, ACrashAtAnyPointLeavesTheWholeOldOrNewGroupOnceRecovered) {
  const std::vector<std::string> targets = {"model.dat", "shared.dat", "statistics.dat"};
  const auto recover = [&] { ReplacementJournal(temp.work().string()).recover(targets); };
  for (const LinkMode& mode : linkModes) {
    std::size_t mixed = 0;
    bool saveStopped = true;
    for (std::size_t k = 1; saveStopped; ++k) {
      bool recoveryStopped = true;
      for (std::size_t j = 1; recoveryStopped; ++j) {
        SCOPED_TRACE(std::string(mode.name) + ": stopped at call " + std::to_string(k) + ", recovery at call " +
                     std::to_string(j));
        for (const std::string& name : names()) fs::remove(temp.work() / name);
        SetUp();
        saveStopped = runStoppedAtCall(k, [this] { group().commit(); }, mode.answer);
        if (j == 1 && held() == "mixed") ++mixed;
        // Recovery is stopped too where it has a switch to roll back.
        const bool switching = fs::exists(temp.work() / ReplacementJournal::fileName);
        recoveryStopped = switching && runStoppedAtCall(j, recover);
        ASSERT_EQ(ReplacementJournal(temp.work().string()).recover(targets), "");
        ASSERT_EQ(names(), afterACommit);
        const std::string now = held();
        EXPECT_NE(now, "mixed");
        if (!saveStopped) {
          EXPECT_EQ(now, "new");
        }
      }
    }
    SCOPED_TRACE(mode.name);
    // The table went through the states where some files were new and some old.
    EXPECT_GT(mixed, 0u);
  }
}

// Another process that ignores the folder's lock removes the journal
// between the last rename and the commit's removal of it, alone or by
// rolling the group back: the commit cannot tell what its targets hold and
// does not report them replaced.
TEST_F(FileGroupReplacementTest, AJournalRemovedUnderTheCommitLeavesItsOutcomeUndetermined) {
  const std::vector<std::string> targets = {"model.dat", "shared.dat", "statistics.dat"};
  const std::string journal = fs::canonical(temp.work()).string() + "/" + ReplacementJournal::fileName;
  const struct {
    const char* name;
    std::function<void()> intrusion;
    const char* held;
  } cases[] = {
      {"the journal alone is removed", [&] { fs::remove(journal); }, "new"},
      {"the group is rolled back", [&] { ReplacementJournal(temp.work().string()).recover(targets); }, "old"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ProcessOnCue other([&c] {
      c.intrusion();
      return std::string("done");
    });
    FileGroupReplacement files = group();
    onFileSystemCall = [&, cued = false](const FileSystemCall& call) mutable {
      if (!cued && call.name == "unlink" && call.path == journal) {
        cued = true;
        other.cueUntilDoneOrWaitingForLock();
      }
      return 0;
    };
    EXPECT_FALSE(files.commit());
    onFileSystemCall = nullptr;
    EXPECT_EQ(other.answer(), "done");
    EXPECT_EQ(files.outcome(), FileGroupReplacement::Outcome::undetermined);
    EXPECT_EQ(files.failedTarget(), journal);
    EXPECT_EQ(held(), c.held);
  }
}

// Another program keeps the folder's lock, alone or shared with other
// readers: a commit gives up within a few seconds, saying that another
// program is using the folder and what to do, and every file stays as it
// was; once the lock is let go the commit puts the group in place.
TEST_F(FileGroupReplacementTest, ACommitWhileAnotherProgramKeepsTheFolderLockedGivesUpSayingSo) {
  const std::string folder = fs::canonical(temp.work()).string();
  for (const int mode : {LOCK_EX, LOCK_SH}) {
    SCOPED_TRACE(mode == LOCK_EX ? "held alone" : "held by a reader");
    const int holder = open((temp.work() / FolderLock::fileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, mode), 0);
    // The child shares the lock of `holder`, so its own lock of the folder
    // conflicts with it as another process's would. It reports a commit that
    // did not give up as told by its exit status.
    EXPECT_TRUE(endsWithin(4 * static_cast<int>(FolderLock::patience.count()), [&] {
      FileGroupReplacement files = group();
      const bool committed = files.commit();
      const std::string told = "another program is using " + folder +
                               "; close that program or wait until it has finished with it, then try again";
      if (committed || files.outcome() != FileGroupReplacement::Outcome::unchanged || files.failureReason() != told) {
        std::cerr << "reason: " << files.failureReason() << std::endl;
        _exit(1);
      }
    }));
    close(holder);
    EXPECT_EQ(held(), "old");
    EXPECT_EQ(names(), afterACommit);
  }
  FileGroupReplacement files = group();
  EXPECT_TRUE(files.commit()) << files.failureReason();
  EXPECT_EQ(held(), "new");
}

// A journal that is no file the program wrote (a pipe, a folder) is refused
// at once, naming it, and the files stay as they are.
TEST_F(FileGroupReplacementTest, AJournalThatIsNoRegularFileIsRefusedWithoutWaiting) {
  const fs::path journal = temp.work() / ReplacementJournal::fileName;
  const std::vector<std::string> targets = {"model.dat", "statistics.dat", "shared.dat"};
  for (const char* kind : {"pipe", "folder"}) {
    SCOPED_TRACE(kind);
    fs::remove_all(journal);
    ASSERT_EQ(std::string(kind) == "pipe" ? mkfifo(journal.c_str(), 0600) : mkdir(journal.c_str(), 0700), 0);
    // The child reports a refusal that does not name the journal by its
    // exit status.
    EXPECT_TRUE(endsWithin(20, [&] {
      const std::string refusal = ReplacementJournal(temp.work().string()).recover(targets);
      if (refusal.find(journal.string() + ", that this program cannot use: it cannot be read") == std::string::npos)
        _exit(1);
    }));
    EXPECT_EQ(held(), "old");
  }
  fs::remove_all(journal);
}

// A record in the folder that cannot be followed (it names a file that is
// not one of the group's, it is cut short, it is a pipe, a link or an empty
// folder) is not followed by a commit but removed, its own name only, and the
// group is put in place: the file it names or leads to is untouched, and the
// commit says which record it discarded. A folder with files in it is not
// removed: the commit keeps every file, is not told as discarded, and names
// the folder for the user to delete.
TEST_F(FileGroupReplacementTest, ARecordThatCannotBeFollowedIsReplacedTouchingNothingItNames) {
  const fs::path journal = temp.work() / ReplacementJournal::fileName;
  const fs::path thesis = temp.home() / "thesis.txt";
  const std::function<int()> records[] = {
      [&] {
        writeFileText(journal, "replacement journal\ntarget " + thesis.string() +
                                   "\nnew thesis.txt.saving-abcdef\nno old file\nend\n");
        return 0;
      },
      [&] {
        writeFileText(journal, "replacement journal\ntarget model.dat\n");
        return 0;
      },
      [&] { return mkfifo(journal.c_str(), 0600); },
      [&] { return symlink(thesis.c_str(), journal.c_str()); },
      [&] { return mkdir(journal.c_str(), 0700); },
  };
  for (std::size_t i = 0; i < std::size(records); ++i) {
    SCOPED_TRACE("record " + std::to_string(i));
    SetUp();
    writeFileText(thesis, "the user's thesis");
    fs::remove_all(journal);
    ASSERT_EQ(records[i](), 0);
    FileGroupReplacement files = group();
    EXPECT_TRUE(files.commit()) << files.failureReason();
    EXPECT_EQ(files.discardedRecord(), fs::canonical(temp.work()).string() + "/" + ReplacementJournal::fileName);
    EXPECT_EQ(held(), "new");
    EXPECT_FALSE(fs::exists(fs::symlink_status(journal)));
    EXPECT_EQ(readFileText(thesis), "the user's thesis");
  }

  SetUp();
  fs::create_directory(journal);
  writeFileText(journal / "kept.txt", "kept");
  FileGroupReplacement files = group();
  EXPECT_FALSE(files.commit());
  const std::string real = fs::canonical(journal).string();
  EXPECT_NE(files.failureReason().find(
                "that this program cannot use: it is a folder with files in it, which this program does not delete; "
                "delete the folder " + real + " with everything in it, then try again"),
            std::string::npos)
      << files.failureReason();
  EXPECT_EQ(files.discardedRecord(), "");
  EXPECT_EQ(held(), "old");
  EXPECT_EQ(readFileText(journal / "kept.txt"), "kept");

  // Done as told, the commit goes through.
  fs::remove_all(real);
  FileGroupReplacement again = group();
  EXPECT_TRUE(again.commit()) << again.failureReason();
  EXPECT_EQ(held(), "new");
}

TEST_F(FileGroupReplacementTest, OneFileThatCannotBeReplacedKeepsThemAll) {
  for (const SaveObstacle& obstacle : saveObstacles()) {
    SetUp();
    const fs::path blocked = temp.work() / "statistics.dat";
    FileGroupReplacement files = group();
    bool committed = true;
    const auto start = std::chrono::steady_clock::now();
    {
      const auto inForce = obstacle.place(blocked);
      committed = files.commit();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << obstacle.name;
    EXPECT_FALSE(committed) << obstacle.name;
    EXPECT_EQ(files.failedTarget(), blocked.string()) << obstacle.name;
    for (const auto& [name, text] : old)
      EXPECT_TRUE(untouched(temp.work() / name, text)) << obstacle.name << " " << name;
    EXPECT_TRUE(temporariesLeftIn(temp.work()).empty()) << obstacle.name;
    fs::remove_all(blocked);
  }
}

// The last file cannot be put in place once the others are: they take their
// old contents again.
TEST_F(FileGroupReplacementTest, ARenameThatFailsPutsBackTheFilesAlreadyReplaced) {
  if (geteuid() != 0) GTEST_SKIP() << "binding a file over another needs the superuser";
  const fs::path blocked = temp.work() / "shared.dat";
  const fs::path other = temp.home() / "other.dat";
  writeFileText(other, "old shared");
  FileGroupReplacement files = group();
  bool committed = true;
  {
    const BoundFile bound(other, blocked);
    if (!bound.isBound()) GTEST_SKIP() << "cannot bind a file: " << std::strerror(errno);
    committed = files.commit();
  }
  EXPECT_FALSE(committed);
  EXPECT_EQ(files.failedTarget(), blocked.string());
  EXPECT_EQ(files.outcome(), FileGroupReplacement::Outcome::unchanged);
  for (const auto& [name, text] : old) EXPECT_TRUE(untouched(temp.work() / name, text)) << name;
  EXPECT_TRUE(temporariesLeftIn(temp.work()).empty());
}

}  // namespace
