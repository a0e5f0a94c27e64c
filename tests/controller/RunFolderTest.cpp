/*
 * Tests how RunFolder picks between the working folder and the folder of the executable, and the
 * message it gives when no folder holds every required file. Each case builds both folders under a
 * TemporaryHome with fill, then builds a RunFolder from the working folder, an executable path
 * inside the program's folder and the file list. It then checks found(), folder() or
 * missingFileMessage(). The table shows the working folder wins only when it holds every file:
 * holding just the shared file marks another program's run folder, so the program's folder is
 * tried next.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "FileText.h"
#include "RunFolder.h"
#include "TemporaryHome.h"

namespace fs = std::filesystem;

namespace {

// The file both programs' run folders hold, and the one only this program's
// run folder holds.
const char* const sharedFile = "Glade/interfaz.glade";
const char* const ownFile = "Glade/panedCyst.glade";
const std::vector<std::string> programFiles = {sharedFile, ownFile};

// The folder a case expects RunFolder to choose; None means found() is false and folder() is an
// empty path.
enum class Holder { Working, Program, None };
// What a folder holds of the program's files: all of them, only the file
// every run folder holds (another program's run folder), only the program's
// own, or none.
enum class Holds { All, SharedOnly, OwnOnly, Nothing };

// One row of the choice table; its description becomes the instance name through the name
// generator below and is printed by PrintTo.
struct ChoiceCase {
  const char* description;
  Holds working;
  Holds program;
  Holder chosen;
};

// gtest calls this to show a failing parameter by its description rather than as raw bytes.
void PrintTo(const ChoiceCase& choice, std::ostream* out) { *out << choice.description; }

// The Glade subfolder is made even for Nothing, so cases differ only in which files exist; empty
// contents are enough for every case here.
void fill(const fs::path& folder, Holds holds) {
  fs::create_directories(folder / "Glade");
  if (holds == Holds::All || holds == Holds::SharedOnly) writeFileText(folder / sharedFile, "");
  if (holds == Holds::All || holds == Holds::OwnOnly) writeFileText(folder / ownFile, "");
}

// A working folder and a program's folder, each holding some of the
// program's files; the program's folder holds the executable.
class RunFolderChoice : public ::testing::TestWithParam<ChoiceCase> {
 protected:
  // Runs after the members are initialised, so both paths below are already set when the folders
  // are filled.
  void SetUp() override {
    fill(working, GetParam().working);
    fill(program, GetParam().program);
  }

  // Declared before working and program because members initialise in declaration order, and both
  // paths are read from temp.
  TemporaryHome temp;
  const fs::path working = temp.work();
  // RunFolder is given program / "cavitra" as the executable, but no file is ever written there;
  // the expected choices hold anyway.
  const fs::path program = temp.home() / "opt" / "cavitra";
};

TEST_P(RunFolderChoice, TheWorkingFolderComesFirstWhenItHoldsEveryFileThenTheProgramsFolder) {
  const RunFolder run(working, program / "cavitra", programFiles);
  // For a None row the expected folder is an empty path.
  const fs::path expected = GetParam().chosen == Holder::Working   ? working
                            : GetParam().chosen == Holder::Program ? program
                                                                   : fs::path();
  EXPECT_EQ(run.found(), GetParam().chosen != Holder::None);
  EXPECT_EQ(run.folder(), expected);
}

// Rows are named by their description, so each must be a distinct valid test name, such as
// Folders/RunFolderChoice.Both.
INSTANTIATE_TEST_SUITE_P(
    Folders, RunFolderChoice,
    ::testing::Values(ChoiceCase{"Both", Holds::All, Holds::All, Holder::Working},
                      ChoiceCase{"WorkingOnly", Holds::All, Holds::Nothing, Holder::Working},
                      ChoiceCase{"WorkingLacksTheSharedFile", Holds::OwnOnly, Holds::All, Holder::Program},
                      ChoiceCase{"WorkingIsAnotherProgramsRunFolder", Holds::SharedOnly, Holds::All, Holder::Program},
                      ChoiceCase{"ProgramOnly", Holds::Nothing, Holds::All, Holder::Program},
                      ChoiceCase{"BothLackTheProgramsOwnFile", Holds::SharedOnly, Holds::SharedOnly, Holder::None},
                      ChoiceCase{"EachLacksAnother", Holds::SharedOnly, Holds::OwnOnly, Holder::None},
                      ChoiceCase{"Neither", Holds::Nothing, Holds::Nothing, Holder::None}),
    [](const auto& info) { return std::string(info.param.description); });

// A folder in the place of a required file does not make a run folder.
TEST(RunFolderChoiceOfFiles, AFolderNamedAsARequiredFileDoesNotCount) {
  TemporaryHome temp;
  fill(temp.work(), Holds::SharedOnly);
  // A directory made at the own file's path leaves the folder without that file, so no folder is
  // found.
  fs::create_directories(temp.work() / ownFile);
  EXPECT_FALSE(RunFolder(temp.work(), temp.work() / "cavitra", programFiles).found());
}

TEST(RunFolderMissing, NamesTheFileAndBothPlacesByFullPath) {
  // Neither path exists. The program's folder is the executable's parent: /opt/lumora/lumora gives
  // /opt/lumora.
  const RunFolder run("/home/user", "/opt/lumora/lumora", {sharedFile});
  ASSERT_FALSE(run.found());
  EXPECT_EQ(run.missingFileMessage(),
            "The program's file Glade/interfaz.glade was not found: it was looked for in the working folder, as "
            "/home/user/Glade/interfaz.glade, and in the program's folder, as /opt/lumora/Glade/interfaz.glade.");
}

TEST(RunFolderMissing, NamesOnePlaceWhenTheProgramRunsInItsOwnFolder) {
  // The working folder equals the executable's parent here, so the message names only one place.
  const RunFolder run("/opt/lumora", "/opt/lumora/lumora", {sharedFile});
  EXPECT_EQ(run.missingFileMessage(),
            "The program's file Glade/interfaz.glade was not found: it was looked for in the working folder, which "
            "is the program's folder, as /opt/lumora/Glade/interfaz.glade.");
}

// An empty string stands for a place the system could not tell; only the ending of each message is
// checked.
TEST(RunFolderMissing, LooksOnlyWhereTheSystemTold) {
  const struct {
    const char* working;
    const char* executable;
    std::string ending;
  } cases[] = {
      {"", "/opt/lumora/lumora", "looked for in the program's folder, as /opt/lumora/Glade/interfaz.glade."},
      {"/home/user", "", "looked for in the working folder, as /home/user/Glade/interfaz.glade."},
      {"", "", "neither the working folder nor the program's folder could be told."}};
  for (const auto& place : cases) {
    const std::string message = RunFolder(place.working, place.executable, {sharedFile}).missingFileMessage();
    // The size test comes first because compare throws std::out_of_range when its start position
    // is past the end of the string.
    EXPECT_TRUE(message.size() >= place.ending.size() &&
                message.compare(message.size() - place.ending.size(), place.ending.size(), place.ending) == 0)
        << message;
  }
}

// Folders that hold the file both programs share: the message names the
// one file they lack, or, where they lack different files, what each lacks.
TEST(RunFolderMissing, NamesWhatEachPlaceLacksOfThePrograms) {
  const struct {
    const char* description;
    Holds working;
    Holds program;
    bool programRunsInWorkingFolder;
    std::string message;
  } cases[] = {
      {"the side panel's file missing from both", Holds::SharedOnly, Holds::SharedOnly, false,
       "The program's file Glade/panedCyst.glade was not found: it was looked for in the working folder, as "
       "WORK/Glade/panedCyst.glade, and in the program's folder, as PROGRAM/Glade/panedCyst.glade."},
      {"the side panel's file missing from the run folder it runs in", Holds::SharedOnly, Holds::Nothing, true,
       "The program's file Glade/panedCyst.glade was not found: it was looked for in the working folder, which "
       "is the program's folder, as WORK/Glade/panedCyst.glade."},
      {"different files missing", Holds::OwnOnly, Holds::Nothing, false,
       "The program's files Glade/interfaz.glade and Glade/panedCyst.glade were not all found in one folder: the "
       "working folder lacks WORK/Glade/interfaz.glade, and the program's folder lacks "
       "PROGRAM/Glade/interfaz.glade and PROGRAM/Glade/panedCyst.glade."},
      {"different files missing where it runs in its own folder", Holds::OwnOnly, Holds::Nothing, true,
       "The program's file Glade/interfaz.glade was not found: it was looked for in the working folder, which "
       "is the program's folder, as WORK/Glade/interfaz.glade."},
  };
  for (const auto& row : cases) {
    TemporaryHome temp;
    // When the program runs in the working folder, both paths are the same folder, so it is filled
    // only once, from row.working.
    const fs::path program = row.programRunsInWorkingFolder ? temp.work() : temp.home() / "opt" / "cavitra";
    fill(temp.work(), row.working);
    if (!row.programRunsInWorkingFolder) fill(program, row.program);
    const RunFolder run(temp.work(), program / "cavitra", programFiles);
    ASSERT_FALSE(run.found()) << row.description;
    std::string expected = row.message;
    // Each WORK or PROGRAM mark in the expected text is replaced by the real temporary path; every
    // search starts again from the front.
    for (const auto& [mark, folder] :
         {std::pair{std::string("WORK"), temp.work()}, std::pair{std::string("PROGRAM"), program}})
      for (std::size_t at = expected.find(mark); at != std::string::npos; at = expected.find(mark))
        expected.replace(at, mark.size(), folder.string());
    EXPECT_EQ(run.missingFileMessage(), expected) << row.description;
  }
}

// With neither place known, every required file is named.
TEST(RunFolderMissing, NamesEveryFileWhereNoPlaceCouldBeTold) {
  EXPECT_EQ(RunFolder("", "", programFiles).missingFileMessage(),
            "The program's files Glade/interfaz.glade and Glade/panedCyst.glade were not found: neither the working "
            "folder nor the program's folder could be told.");
}

}  // namespace
