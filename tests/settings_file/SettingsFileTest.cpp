// Each program, started as a user starts it, meets a preferences file that is
// a pipe nobody writes to: in its settings folder at start, and chosen with
// Load preferences file. It never opens the pipe and says why: at start it
// goes on with the settings of a first start (Lumora's species "A" among
// them) and says how to have the file in force again; a loaded file changes
// no setting. A settings file of a gigabyte is refused as soon, unread, and
// one the XML parser gives up on midway, or that holds a value that is no
// number of its kind, is refused whole too.

#include <gtest/gtest.h>
#include <gtkmm.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ControllerFachade.h"
#include "EnvironmentSetting.h"
#include "FileText.h"
#include "Preferences.h"
#include "ScriptedUser.h"
#include "StartedProgramFiles.h"
#include "StartedProgramTest.h"
#include "UnsavedWorkQuestion.h"
#include "WatchedPipe.h"
#include "WidgetById.h"

namespace {

namespace fs = std::filesystem;
constexpr auto look = &ScriptedUser::look;

// Files the XML parser gives up on after the calibration and the minimum
// diameter they set.
const std::string calibration =
    "<Calibration Active=\"1\" Value=\"7.5\" minDiameter=\"33\" maxDiameter=\"800\"/>";
const struct {
  const char* name;
  std::string text;
} malformedSettings[] = {
    {"unknown-tag-left-open.xml", "<Preferences System=\"10\">" + calibration + "<oops></Preferences>"},
    {"garbage.xml", "\x01\x02 this is no XML \xff"},
    {"empty.xml", ""},
    {"mismatched.xml",
     "<Preferences System=\"10\">" + calibration + "<ImagePath dir=\"/elsewhere\"></XMLPath></Preferences>"},
};

// What a refused settings file must leave as it was, or set as a first start
// sets it.
struct Settings {
  bool calibrationActive = false;
  double calibration = 0;
  int minimumDiameter = 0;
  std::string imageFolder;
  int species = -1;
  std::string speciesName;
  bool operator==(const Settings& o) const {
    return calibrationActive == o.calibrationActive && calibration == o.calibration &&
           minimumDiameter == o.minimumDiameter && imageFolder == o.imageFolder && species == o.species &&
           speciesName == o.speciesName;
  }
};

Settings settingsOf(Preferences& preferences) {
  const int species = preferences.getValidProblemActive();
  return {preferences.isCalibrationActive(),
          preferences.getCalibration(),
          preferences.getMinimumDiameter(),
          preferences.getImagePath(),
          species,
          species < 0 ? "" : preferences.getProblemNames()[species]};
}

// The settings of a first start: those of the preferences file the program
// ships, if it ships one.
Settings firstStartSettings() {
  Preferences preferences;
  preferences.resetToFirstStart();
  return settingsOf(preferences);
}

// What the message on a settings file refused at start ends with.
const std::string wayBackAtStart =
    ". The program goes on with its default preferences. To have your own in force again, mend that file and start "
    "the program again; or remove it, start the program again and set your preferences anew.";

class SettingsFileTest : public StartedProgramTest {
 protected:
  SettingsFileTest() : StartedProgramTest(startedRunFolder, startedProgram) {}

  fs::path settingsFolder() const { return temp.home() / Preferences().getPreferencesDir(); }

  ScriptedUser::Step recordSettings(Settings& settings) {
    return look([this, &settings] { settings = settingsOf(*controller->getPreferences()); });
  }

  ScriptedUser::Step loadSettingsFile(const fs::path& file) {
    return ScriptedUser::answerChooser("Please choose a file", {file.string()});
  }

  bool said(const std::string& text) const {
    return std::any_of(messages.begin(), messages.end(),
                       [&text](const std::string& message) { return message.find(text) != std::string::npos; });
  }
};

TEST_F(SettingsFileTest, APipeInTheSettingsFolderStartsTheProgramOnItsDefaultsAndSaysWhy) {
  fs::create_directories(settingsFolder());
  const WatchedPipe pipe(settingsFolder() / "preferences.xml");
  Settings atStart;
  EXPECT_EQ(run({recordSettings(atStart), choose("exit")}), 0);

  EXPECT_EQ(pipe.readersLetGo(), 0) << "the program opened the pipe";
  EXPECT_TRUE(atStart == firstStartSettings());
  EXPECT_TRUE(said("The preferences file " + pipe.path().string() + " cannot be read: it is not a regular file" +
                   wayBackAtStart))
      << testing::PrintToString(messages);
}

TEST_F(SettingsFileTest, AHugeSettingsFileStartsTheProgramOnItsDefaultsAndSaysWhy) {
  fs::create_directories(settingsFolder());
  const fs::path file = settingsFolder() / "preferences.xml";
  // A gigabyte of zero bytes that takes no room on the disk.
  std::ofstream(file.string()).close();
  ASSERT_EQ(truncate(file.c_str(), off_t{1} << 30), 0);
  Settings atStart;
  EXPECT_EQ(run({recordSettings(atStart), choose("exit")}), 0);

  EXPECT_TRUE(atStart == firstStartSettings());
  EXPECT_TRUE(said("The preferences file " + file.string() +
                   " cannot be read: it is larger than 64 MiB, far larger than any preferences file the program "
                   "writes" +
                   wayBackAtStart))
      << testing::PrintToString(messages);
}

TEST_F(SettingsFileTest, AMalformedSettingsFileStartsTheProgramOnItsDefaultsAndSaysWhy) {
  fs::create_directories(settingsFolder());
  const fs::path file = settingsFolder() / "preferences.xml";
  writeFileText(file, malformedSettings[0].text);
  Settings atStart;
  EXPECT_EQ(run({recordSettings(atStart), choose("exit")}), 0);

  EXPECT_TRUE(atStart == firstStartSettings());
  EXPECT_TRUE(said("The preferences file " + file.string() +
                   " cannot be read: Document not well-formed. Line 1, column 118 (fatal): Opening and ending tag "
                   "mismatch: oops line 0 and Preferences" +
                   wayBackAtStart))
      << testing::PrintToString(messages);
}

// A home folder given relative to the working folder still has the refused
// file named by its absolute path, which the user can find it by.
TEST_F(SettingsFileTest, ARefusedSettingsFileUnderARelativeHomeIsNamedByItsAbsolutePath) {
  const EnvironmentSetting noHomePath("HOMEPATH", "");
  const EnvironmentSetting relativeHome("HOME", fs::relative(temp.home(), temp.work()).string());
  fs::create_directories(settingsFolder());
  const fs::path file = settingsFolder() / "preferences.xml";
  writeFileText(file, "");
  EXPECT_EQ(run({choose("exit")}), 0);

  EXPECT_TRUE(said("The preferences file " + file.string() + " cannot be read: ")) << testing::PrintToString(messages);
}

TEST_F(SettingsFileTest, LoadingAMalformedSettingsFileSaysSoAndChangesNoSetting) {
  std::vector<ScriptedUser::Step> steps{look([this] { controller->getPreferences()->setCalibration(0.5); })};
  std::vector<Settings> before(std::size(malformedSettings)), after(std::size(malformedSettings));
  for (std::size_t i = 0; i < std::size(malformedSettings); ++i) {
    const fs::path file = temp.work() / malformedSettings[i].name;
    writeFileText(file, malformedSettings[i].text);
    steps.insert(steps.end(), {recordSettings(before[i]), choose("draw"), loadSettingsFile(file),
                               recordSettings(after[i])});
  }
  steps.push_back(choose("exit"));
  EXPECT_EQ(run(steps), 0);

  for (std::size_t i = 0; i < std::size(malformedSettings); ++i) {
    SCOPED_TRACE(malformedSettings[i].name);
    EXPECT_TRUE(after[i] == before[i]);
    EXPECT_TRUE(said("The preferences file " + (temp.work() / malformedSettings[i].name).string() +
                     " cannot be read: Document not well-formed."))
        << testing::PrintToString(messages);
  }
}

TEST_F(SettingsFileTest, LoadingAPipeSaysSoAndChangesNoSetting) {
  const WatchedPipe pipe(temp.home() / "settings.xml");
  Settings before, after;
  EXPECT_EQ(run({look([this] { controller->getPreferences()->setCalibration(0.5); }), recordSettings(before),
                 choose("draw"), loadSettingsFile(pipe.path()),
                 recordSettings(after),
                 choose("exit")}),
            0);

  EXPECT_EQ(pipe.readersLetGo(), 0) << "the program opened the pipe";
  EXPECT_TRUE(after == before);
  EXPECT_TRUE(said("The preferences file " + pipe.path().string() +
                   " cannot be read: it is not a regular file. The preferences in force are unchanged. To have that "
                   "file in force, mend it and load it again."))
      << testing::PrintToString(messages);
}

// The user's own file, with a diameter that is no number, in a settings
// folder that holds nothing else: Lumora starts on the settings of a first
// start, whose species "A" classifies at once with the default classifiers
// the folder receives, and Apply in the preferences dialog writes "A" named
// and selected.
TEST_F(SettingsFileTest, AFileWithAValueThatIsNoNumberStartsLumoraWithSpeciesAUsable) {
  if (std::string(startedProgram) != "lumora") GTEST_SKIP() << "only Lumora installs a species";
  fs::create_directories(settingsFolder());
  const fs::path file = settingsFolder() / "preferences.xml";
  writeFileText(file, "<Preferences System=\"10\"><Calibration Active=\"1\" Value=\"7.5\" minDiameter=\"abc\" "
                      "maxDiameter=\"800\"/></Preferences>");
  Settings atStart;
  std::vector<int> classes;
  EXPECT_EQ(run({recordSettings(atStart), detectAndClassify(classes),
                 ScriptedUser::waitFor([&] { return !classes.empty(); }), choose("preferences"),
                 ScriptedUser::waitFor([] { return visibleWindowById("windowPreferences") != nullptr; }),
                 ScriptedUser::click("windowPreferences", "applyButton"),
                 ScriptedUser::waitFor([] { return visibleWindowById("windowPreferences") == nullptr; }),
                 choose("exit"), answerUnsavedQuestion(UnsavedWorkQuestion::discardResponse)}),
            0);

  EXPECT_EQ(atStart.species, 0);
  EXPECT_EQ(atStart.speciesName, "A");
  EXPECT_TRUE(said("The preferences file " + file.string() +
                   " cannot be read: the attribute minDiameter of the element Calibration is not a whole number of "
                   "3 or more" +
                   wayBackAtStart))
      << testing::PrintToString(messages);
  EXPECT_TRUE(said("Configuration of classifiers of species A has been loaded")) << testing::PrintToString(messages);
  ASSERT_FALSE(classes.empty());
  for (int clase : classes) EXPECT_GE(clase, 1);
  EXPECT_NE(readFileText(file).find("<Problem Clave=\"A\" Name=\"A\" Active=\"true\"/>"), std::string::npos)
      << readFileText(file);
}

}  // namespace
