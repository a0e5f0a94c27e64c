// Two programs saving one species folder and four loading it, all at once,
// where the file system offers no locks. The time they run is
// LUMORA_UNLOCKED_STRESS_SECONDS (3 s unless set; run it longer by hand);
// the figures are printed.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "FileGroupReplacement.h"
#include "FileSystemCalls.h"
#include "FileText.h"
#include "FolderLock.h"
#include "OpticalClassifierZelvora.h"
#include "TemporaryHome.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> speciesFiles() { return OpticalClassifierZelvora("", 0).folderFiles(); }

// The contents of a species file in the set of `saver`.
std::string contentsOf(const std::string& name, int saver) {
  return "saver " + std::to_string(saver) + ": " + name + "\n";
}

// "0" or "1" when every file of `files` (as read, in the order of
// speciesFiles) is of that saver's set, else "mixed".
std::string setOf(const std::vector<std::string>& files) {
  for (const int saver : {0, 1}) {
    bool whole = true;
    for (std::size_t i = 0; i < files.size(); ++i) whole = whole && files[i] == contentsOf(speciesFiles()[i], saver);
    if (whole) return std::to_string(saver);
  }
  return "mixed";
}

// Reads a species folder as Lumora's load does, under the same checks.
class SpeciesFolderReading : public OpticalClassifier {
 public:
  SpeciesFolderReading() : OpticalClassifier("", 0) {}
  std::vector<std::string> folderFiles() const override { return speciesFiles(); }
  // The set read ("0", "1" or "mixed"), or "" when the load was refused.
  std::string read(const fs::path& folder) {
    std::vector<std::string> files;
    const bool loaded = readFolder(folder.string(), "The classifiers of " + folder.string(), "training", [&] {
      files.clear();
      for (const std::string& name : speciesFiles()) files.push_back(readFileText(folder / name));
      return true;
    });
    return loaded ? setOf(files) : "";
  }
};

// Runs every work in a process of its own, all at once; their answers.
std::vector<std::string> runTogether(const std::vector<std::function<std::string()>>& works) {
  std::vector<std::pair<pid_t, int>> children;
  for (const auto& work : works) {
    int answer[2];
    if (pipe(answer) != 0) break;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      close(answer[0]);
      const std::string said = work();
      [[maybe_unused]] const ssize_t written = write(answer[1], said.data(), said.size());
      _exit(0);
    }
    close(answer[1]);
    children.emplace_back(child, answer[0]);
  }
  std::vector<std::string> answers;
  for (const auto& [child, answer] : children) {
    std::string said;
    char block[256];
    for (ssize_t got; (got = read(answer, block, sizeof block)) > 0;) said.append(block, static_cast<std::size_t>(got));
    close(answer);
    waitpid(child, nullptr, 0);
    answers.push_back(said);
  }
  return answers;
}

TEST(UnlockedFolderStressTest, TwoSaversAndFourLoadersWithoutLocksNeverMixTheFolder) {
  TemporaryHome temp;
  const fs::path folder = temp.work() / "A";
  fs::create_directories(folder);
  for (const std::string& name : speciesFiles()) writeFileText(folder / name, contentsOf(name, 0));
  const char* setting = std::getenv("LUMORA_UNLOCKED_STRESS_SECONDS");
  const std::chrono::duration<double> span(setting != nullptr ? std::atof(setting) : 3.0);
  const auto end = std::chrono::steady_clock::now() + span;
  const auto running = [end] { return std::chrono::steady_clock::now() < end; };

  std::vector<std::function<std::string()>> works;
  // A saver reports: saves that succeeded, saves refused, and successful
  // saves after which its own load read a mixed set.
  for (const int saver : {0, 1})
    works.emplace_back([&, saver] {
      onFileSystemCall = lockWithoutLockService;
      int saved = 0, refused = 0, mixedAfter = 0;
      while (running()) {
        FileGroupReplacement group(speciesFiles());
        for (const std::string& name : speciesFiles()) group.add((folder / name).string(), contentsOf(name, saver));
        if (!group.commit()) {
          ++refused;
          continue;
        }
        ++saved;
        if (SpeciesFolderReading().read(folder) == "mixed") ++mixedAfter;
      }
      std::ostringstream said;
      said << "saver " << saved << " " << refused << " " << mixedAfter;
      return said.str();
    });
  // A loader reports: loads, loads refused, loads that read a mixed set.
  for (int loader = 0; loader < 4; ++loader)
    works.emplace_back([&] {
      onFileSystemCall = lockWithoutLockService;
      int loads = 0, refused = 0, mixed = 0;
      while (running()) {
        const std::string read = SpeciesFolderReading().read(folder);
        ++(read.empty() ? refused : loads);
        if (read == "mixed") ++mixed;
      }
      std::ostringstream said;
      said << "loader " << loads << " " << refused << " " << mixed;
      return said.str();
    });

  int saved = 0, saveRefused = 0, mixedAfterSave = 0, loads = 0, loadRefused = 0, mixedLoads = 0;
  for (const std::string& answer : runTogether(works)) {
    std::istringstream in(answer);
    std::string kind;
    int done = 0, refused = 0, mixed = 0;
    ASSERT_TRUE(in >> kind >> done >> refused >> mixed) << answer;
    (kind == "saver" ? saved : loads) += done;
    (kind == "saver" ? saveRefused : loadRefused) += refused;
    (kind == "saver" ? mixedAfterSave : mixedLoads) += mixed;
  }
  std::cout << span.count() << " s: " << saved << " saves (" << saveRefused << " refused, " << mixedAfterSave
            << " followed by a mixed read), " << loads << " loads (" << loadRefused << " refused, " << mixedLoads
            << " mixed)" << std::endl;
  EXPECT_GT(saved, 0);
  EXPECT_GT(loads, 0);
  EXPECT_EQ(mixedLoads, 0);
  EXPECT_EQ(mixedAfterSave, 0);
  std::vector<std::string> files;
  for (const std::string& name : speciesFiles()) files.push_back(readFileText(folder / name));
  EXPECT_NE(setOf(files), "mixed");
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == FolderLock::fileName ||
                std::find(speciesFiles().begin(), speciesFiles().end(), name) != speciesFiles().end())
        << name << " is left";
  }
}

}  // namespace
