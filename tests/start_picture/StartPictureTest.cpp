// Both programs, started as a user starts them from a copy of their run
// folder: the start picture is decoded once, the canvas and the overview
// showing the same pixels; and a start picture that cannot be shown (its
// decoder missing or not runnable, the file missing or not a picture) is
// told once in a message over the main window, naming the file and why.

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "FileText.h"
#include "Frame.h"
#include "PictureDecoderChoice.h"
#include "PictureRead.h"
#include "ProgramProfile.h"
#include "ScriptedUser.h"
#include "ScrollImage.h"
#include "StartedProgramFiles.h"
#include "StartedProgramTest.h"
#include "WidgetById.h"
#include "miniScrollImage.h"

namespace {

namespace fs = std::filesystem;

class StartPictureTest : public StartedProgramTest {
 protected:
  StartPictureTest() : StartedProgramTest(startedRunFolder, startedProgram) {}
  void TearDown() override { PictureDecoderChoice::use(buildTreeDecoder); }

  // Runs the program until its window is up, lets `check` look at it, then
  // closes it.
  int runAndClose(const std::function<void()>& check = [] {}) {
    return run({ScriptedUser::look(check), ScriptedUser::later([this] { mainWindow().close(); })});
  }

  // The messages that speak of the start picture.
  std::vector<std::string> aboutStartPicture() const {
    std::vector<std::string> about;
    std::copy_if(messages.begin(), messages.end(), std::back_inserter(about),
                 [this](const std::string& text) { return text.find(startPicture) != std::string::npos; });
    return about;
  }

  const std::string startPicture = ProgramProfile::current().startImage;
  const std::string buildTreeDecoder = PictureDecoderChoice::program();
};

// Also a picture opened later, while the overview follows the canvas, is
// decoded once.
TEST_F(StartPictureTest, IsDecodedOnceAndShownByTheCanvasAndTheOverview) {
  // A decoder that counts its starts, one line each, then decodes.
  const fs::path starts = temp.home() / "decoder-starts";
  const fs::path counting = temp.home() / "counting_decoder";
  writeFileText(counting, "#!/bin/sh\necho >> '" + starts.string() + "'\nexec '" + buildTreeDecoder + "' \"$@\"\n");
  fs::permissions(counting, fs::perms::owner_all);
  PictureDecoderChoice::use(counting.string());
  const auto decodes = [&starts] {
    const std::string counted = readFileText(starts);
    return std::count(counted.begin(), counted.end(), '\n');
  };
  const fs::path other = temp.work() / "other.ppm";
  writePpm(other, 64, 48);

  int canvasWidth = 0;
  bool overviewShowsAPicture = false;
  long decodesAtStart = 0;
  const auto overview = [this] {
    auto* pane = findById<Gtk::Viewport>(mainWindow(), "viewportPaned");
    return pane != nullptr ? dynamic_cast<miniScrollImage*>(pane->get_child()) : nullptr;
  };
  EXPECT_EQ(run({ScriptedUser::look([&] { canvasWidth = canvas()->getImgWidth(); }),
                 // The side pane, where the overview stands, opens as the
                 // toolbar's button opens it.
                 ScriptedUser::later([this] {
                   auto* button = findById<Gtk::ToolButton>(mainWindow(), "showPaned");
                   ASSERT_NE(button, nullptr);
                   gtk_button_clicked(GTK_BUTTON(gtk_bin_get_child(GTK_BIN(button->gobj()))));
                 }),
                 ScriptedUser::waitFor([&] {
                   return overview() != nullptr && overview()->get_allocated_width() > 20 &&
                          overview()->get_allocated_height() > 20;
                 }),
                 ScriptedUser::look([&] {
                   miniScrollImage& shown = *overview();
                   const Frame frame(shown);
                   overviewShowsAPicture =
                       frame.alpha(shown.get_allocated_width() / 2, shown.get_allocated_height() / 2) == 255;
                   decodesAtStart = decodes();
                 }),
                 choose("openImage"), ScriptedUser::answerChooser("Please choose a file", {other.string()}),
                 ScriptedUser::waitFor([&] { return canvas()->getFilename() == other.string(); }),
                 ScriptedUser::later([this] { mainWindow().close(); })}),
            0);
  EXPECT_GT(canvasWidth, 0);
  EXPECT_TRUE(overviewShowsAPicture);
  EXPECT_EQ(decodesAtStart, 1);
  EXPECT_EQ(decodes(), 2);
  EXPECT_TRUE(aboutStartPicture().empty()) << testing::PrintToString(messages);
}

// What stands in the way of the start picture, set up in the working
// folder, a copy of the run folder.
struct Obstacle {
  const char* name;
  std::function<void(const fs::path& work)> place;
  // Whether the program starts the decoder of the working folder, beside
  // the program as a user starts it, instead of the build tree's.
  bool decoderOfRunFolder;
};

void PrintTo(const Obstacle& obstacle, std::ostream* os) { *os << obstacle.name; }

class StartPictureObstacleTest : public StartPictureTest, public testing::WithParamInterface<Obstacle> {};

TEST_P(StartPictureObstacleTest, IsToldOnceOverTheWindowWithTheReadsReason) {
  const Obstacle& obstacle = GetParam();
  obstacle.place(temp.work());
  if (obstacle.decoderOfRunFolder) PictureDecoderChoice::use((temp.work() / "picture_decoder").string());
  // What the read says of that picture, here, is what the user must read.
  const std::string reason = PictureRead(startPicture).message();
  ASSERT_NE(reason.find(startPicture), std::string::npos) << reason;

  int canvasWidth = -1;
  EXPECT_EQ(runAndClose([&] { canvasWidth = canvas()->getImgWidth(); }), 0);
  EXPECT_EQ(canvasWidth, 0);
  EXPECT_EQ(aboutStartPicture(), std::vector<std::string>{reason}) << testing::PrintToString(messages);
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, StartPictureObstacleTest,
    testing::Values(
        Obstacle{"DecoderMissing", [](const fs::path& work) { fs::remove(work / "picture_decoder"); }, true},
        Obstacle{"DecoderNotRunnable",
                 [](const fs::path& work) {
                   fs::permissions(work / "picture_decoder", fs::perms::owner_read | fs::perms::owner_write);
                 },
                 true},
        Obstacle{"PictureMissing",
                 [](const fs::path& work) { fs::remove(work / ProgramProfile::current().startImage); }, false},
        Obstacle{"NotAPicture",
                 [](const fs::path& work) {
                   writeFileText(work / ProgramProfile::current().startImage, "not a picture\n");
                 },
                 false}),
    [](const testing::TestParamInfo<Obstacle>& info) { return std::string(info.param.name); });

}  // namespace
