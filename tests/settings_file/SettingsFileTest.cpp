// Each program, started as a user starts it, meets a preferences file that is
// a pipe nobody writes to: in its settings folder at start, and chosen with
// Load preferences file. It never opens the pipe, keeps the settings it has
// and says why. A settings file of a gigabyte is refused as soon, unread, and
// one the XML parser gives up on midway changes no setting either.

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
#include "FileText.h"
#include "Preferences.h"
#include "ScriptedUser.h"
#include "StartedProgramFiles.h"
#include "StartedProgramTest.h"
#include "WatchedPipe.h"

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

// What a refused settings file must leave as it was.
struct Settings {
  bool calibrationActive = false;
  double calibration = 0;
  int minimumDiameter = 0;
  std::string imageFolder;
  bool operator==(const Settings& o) const {
    return calibrationActive == o.calibrationActive && calibration == o.calibration &&
           minimumDiameter == o.minimumDiameter && imageFolder == o.imageFolder;
  }
};

Settings settingsOf(const Preferences& preferences) {
  return {preferences.isCalibrationActive(), preferences.getCalibration(), preferences.getMinimumDiameter(),
          preferences.getImagePath()};
}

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
  EXPECT_TRUE(atStart == settingsOf(Preferences()));
  EXPECT_TRUE(said("The preferences file " + pipe.path().string() +
                   " cannot be read: it is not a regular file. The program goes on with its default preferences."))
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

  EXPECT_TRUE(atStart == settingsOf(Preferences()));
  EXPECT_TRUE(said("The preferences file " + file.string() +
                   " cannot be read: it is larger than 64 MiB, far larger than any preferences file the program "
                   "writes. The program goes on with its default preferences."))
      << testing::PrintToString(messages);
}

TEST_F(SettingsFileTest, AMalformedSettingsFileStartsTheProgramOnItsDefaultsAndSaysWhy) {
  fs::create_directories(settingsFolder());
  const fs::path file = settingsFolder() / "preferences.xml";
  writeFileText(file, malformedSettings[0].text);
  Settings atStart;
  EXPECT_EQ(run({recordSettings(atStart), choose("exit")}), 0);

  EXPECT_TRUE(atStart == settingsOf(Preferences()));
  EXPECT_TRUE(said("The preferences file " + file.string() +
                   " cannot be read: Document not well-formed. Line 1, column 118 (fatal): Opening and ending tag "
                   "mismatch: oops line 0 and Preferences. The program goes on with its default preferences."))
      << testing::PrintToString(messages);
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
  EXPECT_TRUE(said("The preferences file " + pipe.path().string() + " cannot be read: it is not a regular file."))
      << testing::PrintToString(messages);
}

}  // namespace
