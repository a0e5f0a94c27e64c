#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "FileText.h"
#include "RunFolder.h"
#include "TemporaryHome.h"

namespace fs = std::filesystem;

namespace {

const char* const requiredFile = "Glade/interfaz.glade";

enum class Holder { Working, Program, None };

struct ChoiceCase {
  const char* description;
  bool workingHolds;
  bool programHolds;
  Holder chosen;
};

void PrintTo(const ChoiceCase& choice, std::ostream* out) { *out << choice.description; }

// A working folder and a program's folder, each holding the required file or
// not; the program's folder holds the executable.
class RunFolderChoice : public ::testing::TestWithParam<ChoiceCase> {
 protected:
  void SetUp() override {
    fs::create_directories(program / "Glade");
    if (GetParam().workingHolds) temp.putWorkFile(requiredFile, "");
    if (GetParam().programHolds) writeFileText(program / requiredFile, "");
  }

  TemporaryHome temp;
  const fs::path working = temp.work();
  const fs::path program = temp.home() / "opt" / "lumora";
};

TEST_P(RunFolderChoice, TheWorkingFolderComesFirstThenTheProgramsFolder) {
  const RunFolder run(working, program / "lumora", requiredFile);
  const fs::path expected = GetParam().chosen == Holder::Working   ? working
                            : GetParam().chosen == Holder::Program ? program
                                                                   : fs::path();
  EXPECT_EQ(run.found(), GetParam().chosen != Holder::None);
  EXPECT_EQ(run.folder(), expected);
}

INSTANTIATE_TEST_SUITE_P(Folders, RunFolderChoice,
                         ::testing::Values(ChoiceCase{"Both", true, true, Holder::Working},
                                           ChoiceCase{"WorkingOnly", true, false, Holder::Working},
                                           ChoiceCase{"ProgramOnly", false, true, Holder::Program},
                                           ChoiceCase{"Neither", false, false, Holder::None}),
                         [](const auto& info) { return std::string(info.param.description); });

TEST(RunFolderMissing, NamesTheFileAndBothPlacesByFullPath) {
  const RunFolder run("/home/user", "/opt/lumora/lumora", requiredFile);
  ASSERT_FALSE(run.found());
  EXPECT_EQ(run.missingFileMessage(),
            "The program's file Glade/interfaz.glade was not found: it was looked for in the working folder, as "
            "/home/user/Glade/interfaz.glade, and in the program's folder, as /opt/lumora/Glade/interfaz.glade.");
}

TEST(RunFolderMissing, NamesOnePlaceWhenTheProgramRunsInItsOwnFolder) {
  const RunFolder run("/opt/lumora", "/opt/lumora/lumora", requiredFile);
  EXPECT_EQ(run.missingFileMessage(),
            "The program's file Glade/interfaz.glade was not found: it was looked for in the working folder, which "
            "is the program's folder, as /opt/lumora/Glade/interfaz.glade.");
}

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
    const std::string message = RunFolder(place.working, place.executable, requiredFile).missingFileMessage();
    EXPECT_TRUE(message.size() >= place.ending.size() &&
                message.compare(message.size() - place.ending.size(), place.ending.size(), place.ending) == 0)
        << message;
  }
}

}  // namespace
