/*
 * Starts Cavitra from a copy of its run folder and checks its main window, its toolbar per
 * algorithm, the cyst detection, the saving of results and the messages that name refused files.
 * Each window test goes through runProgram, which gives the settled window to a check and then
 * closes it. Operations that may open message boxes run inside answeringMessages, which answers
 * each box with OK and records its secondary text in the fixture's messages, compared once the run
 * has returned. The toolbar test needs no running program and asks ViewProfile alone.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <gtkmm.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ActionsKidney.h"
#include "ColourPictureRead.h"
#include "ControllerFachade.h"
#include "DialogAnswerer.h"
#include "EventPump.h"
#include "FileText.h"
#include "FolderLock.h"
#include "OpticalClassifierCyst.h"
#include "PictureFileCheck.h"
#include "PreferencesSample.h"
#include "ProgramProfile.h"
#include "SaveObstacles.h"
#include "ScrollImage.h"
#include "StartedProgramTest.h"
#include "UnsavedWorkQuestion.h"
#include "ViewProfile.h"
#include "WidgetById.h"
#include "circleShape.h"
#include "regionShape.h"

namespace fs = std::filesystem;

namespace {

// Ten rounds of pumping with 10 ms sleeps between them, so pending redraws and idle handlers have
// run before a check reads the widgets.
void settle() {
  for (int i = 0; i < 10; ++i) {
    pumpEvents();
    g_usleep(10000);
  }
}

// Runs Cavitra from a copy of its run folder, lets `check` work on the
// window once it is up, then closes it.
class CavitraWindowTest : public StartedProgramTest {
 protected:
  // The fixture runs the program named "cavitra" out of a copy of CAVITRA_RUN_DIR, so files a test
  // writes or removes under temp.work() do not touch the run folder itself.
  CavitraWindowTest() : StartedProgramTest(CAVITRA_RUN_DIR, "cavitra") {}

  // Two scripted steps in order: the look step settles and then calls check, and the later step
  // closes the main window. The returned value is the program's exit status from run.
  int runProgram(const std::function<void()>& check) {
    return run({ScriptedUser::look([&check] {
                  settle();
                  check();
                }),
                ScriptedUser::later([this] { mainWindow().close(); })});
  }

  // Cavitra's use cases over the running window's canvas and panes.
  std::unique_ptr<ActionsKidney> actionsOfWindow() {
    // The panes are looked up by their builder ids on each call, so every call builds new actions
    // over the window as it is now.
    return std::make_unique<ActionsKidney>(canvas(), controller, findById<Gtk::Paned>(mainWindow(), "panedLateral"),
                                           findById<Gtk::Paned>(mainWindow(), "paned1"));
  }

  // Runs `operation`, answering and recording the message boxes it opens.
  void answeringMessages(const std::function<void()>& operation) {
    // The first callback records the secondary text of a visible message dialog and answers it
    // with OK. It returns true on every call, whether or not it found a dialog.
    DialogAnswerer answerer(
        [this] {
          if (auto* message = DialogAnswerer::visible<Gtk::MessageDialog>()) {
            messages.push_back(message->property_secondary_text().get_value());
            message->response(Gtk::RESPONSE_OK);
          }
          return true;
        },
        [] {});
    // The operation runs while the answerer exists, and the answerer ends when this function
    // returns.
    operation();
  }
};

TEST_F(CavitraWindowTest, ShowsItsStartPictureSidePanelMenuBarToolsAndZoomLimits) {
  bool checked = false;
  // The program's standard output is captured so that the algorithm it reports at start can be
  // checked after the run.
  testing::internal::CaptureStdout();
  EXPECT_EQ(runProgram([&] {
              // Set inside the check so that the test fails if the window never came up and the
              // check never ran.
              checked = true;
              Gtk::Window& window = mainWindow();
              EXPECT_EQ(window.get_title(), ProgramProfile::cavitra().windowTitle);
              EXPECT_TRUE(window.get_icon());
              ScrollImage* canvas = this->canvas();
              ASSERT_NE(canvas, nullptr);
              EXPECT_EQ(canvas->getFilename(), "liver2.ppm");
              EXPECT_GT(canvas->getImgWidth(), 0);
              EXPECT_DOUBLE_EQ(canvas->getView().getMinScale(), 0.2);
              EXPECT_DOUBLE_EQ(canvas->getView().getMaxScale(), 5.0);
              // The kidney panel's interface fills the side pane, and the menu bar is shown.
              auto* sidePane = findById<Gtk::Viewport>(window, "viewportpaned2");
              ASSERT_NE(sidePane, nullptr);
              ASSERT_NE(sidePane->get_child(), nullptr);
              EXPECT_EQ(sidePane->get_child(), widgetById(*sidePane, "panedLateralKidney"));
              auto* menuBar = findById<Gtk::MenuBar>(window, "menu");
              ASSERT_NE(menuBar, nullptr);
              EXPECT_TRUE(menuBar->get_visible());
              // Items of the shared interface file name this program.
              EXPECT_EQ(findById<Gtk::MenuItem>(window, "aboutUs")->get_label(), "_About Cavitra");
              // The tools of the default algorithm (4).
              for (const char* shown :
                   {"pointDraw", "freeHand", "select", "undo", "redo", "toolbuttonReset", "showPaned"})
                EXPECT_TRUE(widgetById(window, shown)->get_visible()) << shown;
              // With algorithm 4, these are the tools that hiddenToolbarButtons lists for it, plus
              // the line and angle tools that it hides for every algorithm.
              for (const char* hidden : {"lineDraw", "angleDraw", "point", "circle", "selectRectangle"})
                EXPECT_FALSE(widgetById(window, hidden)->get_visible()) << hidden;
            }),
            0);
  // The line printed at start names algorithm 4, which is the algorithm whose tools the check
  // above expects.
  EXPECT_NE(testing::internal::GetCapturedStdout().find("startScrollImage: algorithm: 4\n"), std::string::npos);
  EXPECT_TRUE(checked);
}

// Every algorithm hides lineDraw and angleDraw first, then its own ids in the listed order. For
// example, algorithm 3 expects lineDraw, angleDraw, undo, redo, point, selectRectangle. The
// comparison is between vectors, so the order counts.
TEST(CavitraToolbar, HidesTheToolsEachAlgorithmDoesNotUse) {
  using Ids = std::vector<std::string>;
  const struct {
    int algorithm;
    Ids hidden;
  } cases[] = {
      {0, {}},
      {1, {"circle"}},
      {3, {"undo", "redo", "point", "selectRectangle"}},
      {4, {"point", "circle", "selectRectangle"}},
      {10, {"circle", "point"}},
      {13, {}},
      {102, {"circle", "selectRectangle", "point"}},
      {104, {"circle", "selectRectangle"}},
  };
  for (const auto& c : cases) {
    Ids expected = {"lineDraw", "angleDraw"};
    expected.insert(expected.end(), c.hidden.begin(), c.hidden.end());
    EXPECT_EQ(ViewProfile::cavitra().hiddenToolbarButtons(c.algorithm), expected) << c.algorithm;
  }
}

TEST_F(CavitraWindowTest, DetectionPutsCystsOnTheCanvasRowsInTheTableAndWritesTheResults) {
  const fs::path csv = temp.work() / "results.csv";
  runProgram([&] {
    std::unique_ptr<ActionsKidney> actions = actionsOfWindow();
    ScrollImage* canvas = this->canvas();
    // A hand-drawn shape is replaced by the detection.
    canvas->setPolygonsModel({new circleShape(5, 0.5, 0.5, 1, true, false, false, true, 0, 0, 0)});
    // It is not saved: the user lets it go.
    DialogAnswerer::answerNext(UnsavedWorkQuestion::discardResponse);
    // Runs without answeringMessages, so the unsaved-work question must already have its answer
    // queued by answerNext above.
    actions->runAlgorithm1("", 40, 1000, 0, 0);
    const std::vector<baseShape*> shapes = canvas->getPolygonsNew();
    ASSERT_FALSE(shapes.empty());
    // Detected shapes are regions numbered from 1 in the order they appear, so the circle with id
    // 1 is gone.
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      EXPECT_NE(dynamic_cast<regionShape*>(shapes[i]), nullptr);
      EXPECT_EQ(shapes[i]->getId(), static_cast<int>(i) + 1);
    }
    actions->showTable();
    settle();
    Gtk::TreeView* table = actions->getTreeView();
    ASSERT_NE(table, nullptr);
    // The table holds one row per shape on the canvas.
    EXPECT_EQ(table->get_model()->children().size(), shapes.size());
    actions->saveCSV(csv.string());
  });
  // The file is read only after the run, once the program has closed.
  const std::string text = readFileText(csv);
  EXPECT_NE(text.find("Image name:; liver2.ppm\n"), std::string::npos);
  EXPECT_NE(text.find("Cyst index; "), std::string::npos);
  // The header line, followed by a first data row that starts with a minimum of 0 and a maximum of
  // 100.
  EXPECT_NE(text.find("MinDiameter(pixels);MaxDiameter(pixels);No. regions\n0;100;"), std::string::npos);
  EXPECT_TRUE(messages.empty());
}

TEST_F(CavitraWindowTest, ACsvTargetInTheWayKeepsTheOldFileAndIsReported) {
  const fs::path csv = temp.work() / "results.csv";
  std::vector<std::string> expected;
  runProgram([&] {
    std::unique_ptr<ActionsKidney> actions = actionsOfWindow();
    canvas()->setPolygonsModel({new circleShape(5, 0.5, 0.5, 7, true, false, false, true, 0, 0, 0)});
    PreferencesSample sample(controller->getPreferences());
    sample.setCSVFile(csv.string());
    // Each save is paired with the start of the message it must show. The full text adds the path
    // and a full stop.
    const std::pair<std::string, std::function<void()>> saves[] = {
        {"The results could not be saved in ", [&] { actions->saveCSV(csv.string()); }},
        {"The sample could not be saved in ", [&] { actions->saveCSVSample(&sample); }},
    };
    // Every save is tried against every obstacle, so messages holds one entry per pair, by save
    // and then by obstacle.
    for (const auto& [message, save] : saves)
      for (const SaveObstacle& obstacle : saveObstacles()) {
        // The old content is rewritten before each attempt, since the previous round removed the
        // path.
        writeFileText(csv, "old results");
        {
          // The obstacle is in force only inside this block. It is gone before the checks below
          // run.
          const auto inForce = obstacle.place(csv);
          answeringMessages(save);
        }
        expected.push_back(message + csv.string() + ".");
        EXPECT_TRUE(untouched(csv, "old results")) << message << obstacle.name;
        EXPECT_TRUE(temporariesLeftIn(temp.work()).empty()) << message << obstacle.name;
        // remove_all clears whatever is at the path, file or folder, before the next round.
        fs::remove_all(csv);
      }
  });
  EXPECT_EQ(messages, expected);
}

TEST_F(CavitraWindowTest, ResettingTheSidePanelLeavesTheActiveTool) {
  runProgram([&] {
    auto* freeHand = findById<Gtk::ToggleToolButton>(mainWindow(), "freeHand");
    ASSERT_NE(freeHand, nullptr);
    freeHand->set_active(true);
    canvas()->setPolygonsModel({new circleShape(5, 0.5, 0.5, 1, true, false, false, true, 0, 0, 0)});
    // Resetting the side panel clears the shapes, but the toggle stays active.
    controller->resetLateralPanel();
    EXPECT_TRUE(canvas()->getPolygonsNew().empty());
    EXPECT_TRUE(freeHand->get_active());
  });
}

TEST_F(CavitraWindowTest, AFailedDetectionKeepsTheUsersShapes) {
  runProgram([&] {
    std::unique_ptr<ActionsKidney> actions = actionsOfWindow();
    ScrollImage* canvas = this->canvas();
    canvas->setPolygonsModel({new circleShape(5, 0.5, 0.5, 7, true, false, false, true, 0, 0, 0)});
    // The canvas keeps the picture it already shows, and the detection reads the file again, so
    // removing the file makes only the detection fail.
    fs::remove(temp.work() / "liver2.ppm");
    answeringMessages([&] { actions->runAlgorithm1("", 40, 1000, 0, 0); });
    ASSERT_EQ(canvas->getPolygonsNew().size(), 1u);
    // Id 7 marks the user's circle: the detection left it in place.
    EXPECT_EQ(canvas->getPolygonsNew()[0]->getId(), 7);
  });
  EXPECT_EQ(messages, std::vector<std::string>{
                          "The cysts of the picture could not be detected. The picture liver2.ppm cannot be read: "
                          "the file does not exist."});
}

// A picture whose detection the memory guard refuses (its header claims
// 60000 x 60000 pixels): the user reads the guard's reason, and the shapes
// stay.
TEST_F(CavitraWindowTest, APictureTheMemoryGuardRefusesIsRefusedWithTheGuardsReason) {
  std::string reason;
  runProgram([&] {
    std::unique_ptr<ActionsKidney> actions = actionsOfWindow();
    ScrollImage* canvas = this->canvas();
    canvas->setPolygonsModel({new circleShape(5, 0.5, 0.5, 7, true, false, false, true, 0, 0, 0)});
    // The canvas keeps the picture it shows; the detection reads the file.
    fs::copy_file(fs::path(UNTRUSTED_PICTURES) / "claims-60000x60000.png", temp.work() / "liver2.ppm",
                  fs::copy_options::overwrite_existing);
    // Read with the same use and limit as the detection, so the text expected below is the guard's
    // own refusal.
    reason = ColourPictureRead("liver2.ppm", ColourPictureRead::Use::analysis, PictureFileCheck::defaultDecodedLimit())
                 .refusal();
    answeringMessages([&] { actions->runAlgorithm1("", 40, 1000, 0, 0); });
    ASSERT_EQ(canvas->getPolygonsNew().size(), 1u);
    EXPECT_EQ(canvas->getPolygonsNew()[0]->getId(), 7);
  });
  // Guards the comparison below: an empty or unrelated reason would make it pass without checking
  // the size.
  ASSERT_NE(reason.find("60000 x 60000"), std::string::npos) << reason;
  EXPECT_EQ(messages, std::vector<std::string>{"The cysts of the picture could not be detected. " + reason});
}

// A cyst classifier file that Cavitra refuses is named in the window, with the
// reason, at start and again by Add cysts, which adds nothing; Run detects as
// ever, since it needs no classifier.
TEST_F(CavitraWindowTest, ARefusedCystClassifierFileIsNamedAtStartAndByAddCysts) {
  const fs::path model = fs::path(OpticalClassifierCyst::defaultFolder) / OpticalClassifierCyst::textureModelFile;
  // A model file whose svm_type is unknown, placed where the classifier is read at start.
  writeFileText(temp.work() / model, "svm_type nonsense\n");
  std::size_t detected = 0, afterAddCysts = 0;
  // The steps run in order: Run, count the shapes, Add cysts, count again, close, then answer the
  // unsaved-work question by discarding.
  EXPECT_EQ(run({ScriptedUser::click("window1", "buttonRun"),
                 ScriptedUser::look([&] { detected = canvas()->getPolygonsNew().size(); }),
                 ScriptedUser::click("window1", "buttonRunAddCyst"),
                 ScriptedUser::look([&] { afterAddCysts = canvas()->getPolygonsNew().size(); }),
                 ScriptedUser::later([this] { mainWindow().close(); }),
                 answerUnsavedQuestion(UnsavedWorkQuestion::discardResponse)}),
            0);
  // The refusal names the canonical path of the model file.
  const std::string refusal = "The classifier file " + fs::canonical(temp.work() / model).string() +
                              " cannot be read: it is not a readable model (unknown svm_type nonsense).";
  // Two messages are expected: one at start and one from Add cysts.
  EXPECT_EQ(messages, (std::vector<std::string>{"The cyst classifier is not loaded. " + refusal +
                                                    " Add cysts adds no cysts without it. Cavitra reads the "
                                                    "classifier when it starts.",
                                                "Add cysts adds no cysts: the cyst classifier is not loaded. " +
                                                    refusal + " Cavitra reads the classifier when it starts."}));
  EXPECT_GT(detected, 0u);
  // Add cysts left the detected shapes unchanged.
  EXPECT_EQ(afterAddCysts, detected);
}

// Cavitra started while another program keeps the cyst classifier's folder
// locked comes up after a few seconds and names the folder as in use by
// another program, as it names any refusal of the classifier.
TEST_F(CavitraWindowTest, ACystClassifierFolderAnotherProgramKeepsLockedIsNamedAtStart) {
  const std::string folder = fs::canonical(temp.work() / OpticalClassifierCyst::defaultFolder).string();
  // A descriptor of its own conflicts with the program's lock as another
  // process's would.
  const int holder = open((fs::path(folder) / FolderLock::fileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(holder, 0);
  // The exclusive lock is held for the whole run and released only once runProgram has returned.
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  bool checked = false;
  const int status = runProgram([&] { checked = true; });
  close(holder);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(checked);
  // The only message expected is the one at start, naming the canonical folder as in use by
  // another program.
  EXPECT_EQ(messages, std::vector<std::string>{"The cyst classifier is not loaded. The cyst classifier of " + folder +
                                               " cannot be loaded: another program is using " + folder +
                                               "; close that program or wait until it has finished with it, then "
                                               "try again. Add cysts adds no cysts without it."});
}

}  // namespace
