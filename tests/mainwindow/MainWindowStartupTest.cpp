/*
 * Runs the whole program end to end inside a temporary home and a fresh copy of the run folder,
 * and checks its main window from inside the program's own event loop. runProgram starts the
 * controller with a 50 ms timer that answers message dialogs, records the start-up messages, runs
 * the test's check once on the mapped window and then keeps asking the window to close. The
 * helpers find widgets by their interface-file id and press toolbar or panel buttons, letting
 * events settle after each press. Other tests damage the interface files or lock the species
 * folder, then expect a failure status or one recorded message naming the problem.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <gtkmm.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <utility>

#include "ControllerFachade.h"
#include "DialogAnswerer.h"
#include "EventPump.h"
#include "FileText.h"
#include "FolderLock.h"
#include "MessageRecorder.h"
#include "NotifyCode.h"
#include "ScrollImage.h"
#include "TemporaryHome.h"
#include "UnsavedWorkQuestion.h"
#include "circleShape.h"
#include "regionShape.h"

namespace fs = std::filesystem;

namespace {

// The widget of the running window whose interface-file id is `id`.
Gtk::Widget* findById(Gtk::Widget* root, const std::string& id) {
  // A null root returns null, which also ends the submenu branch below for menu items that have no
  // submenu.
  if (root == nullptr) return nullptr;
  // The buildable name is the id the widget had in the interface file, so the match is by that id
  // and not by the widget's type or label.
  const char* name = gtk_buildable_get_name(GTK_BUILDABLE(root->gobj()));
  if (name != nullptr && id == name) return root;
  // The search goes depth first and returns the first widget whose id matches, in the order the
  // container lists its children.
  if (auto* container = dynamic_cast<Gtk::Container*>(root)) {
    for (Gtk::Widget* child : container->get_children())
      if (Gtk::Widget* found = findById(child, id)) return found;
  }
  // A menu item's submenu is not one of its container children, so it is searched separately;
  // without this, ids inside menus could never be found.
  if (auto* item = dynamic_cast<Gtk::MenuItem*>(root))
    if (Gtk::Widget* found = findById(item->get_submenu(), id)) return found;
  return nullptr;
}

// Lets the toolkit handle pending events and draw a few frames.
void settle() {
  // Ten rounds of pumping with a 10 ms sleep each give the toolkit about 100 ms to allocate sizes
  // and redraw before the next assertion.
  for (int i = 0; i < 10; ++i) {
    pumpEvents();
    g_usleep(10000);
  }
}

// Runs the whole program in a working folder holding the run folder's files,
// lets `check` look at the window once it is up, then closes it.
class MainWindowStartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test gets its own recursive copy of the run folder, so a test that edits or removes
    // interface files leaves the other tests untouched.
    fs::copy(LUMORA_RUN_DIR, temp.work(), fs::copy_options::recursive);
  }

  // showMainWindow blocks while the window runs, so the timer below is the only way the test acts;
  // the returned value is the program's exit status.
  int runProgram(const std::function<void(Gtk::Window&)>& check, const std::string& argument = "") {
    ControllerFachade controller;
    bool checked = false;
    sigc::connection closing;
    sigc::connection watcher = Glib::signal_timeout().connect(
        [this, &controller, &check, &checked, &closing] {
          // While any message dialog is up, the window is neither checked nor closed on this tick.
          if (auto* message = DialogAnswerer::visible<Gtk::MessageDialog>()) {
            // The checks' detections are dropped with the program.
            if (message->property_text().get_value() == UnsavedWorkQuestion::text) {
              // Answering discard lets the close go ahead without the save question blocking the
              // run.
              message->response(UnsavedWorkQuestion::discardResponse);
              return true;
            }
            // Start-up tells the user whether the species' classifiers loaded.
            startupMessages.push_back(message->property_secondary_text().get_value());
            message->response(Gtk::RESPONSE_OK);
            return true;
          }
          Gtk::Window* window = controller.getMainWindow();
          // Before the window exists or is mapped, the timer just keeps polling.
          if (window == nullptr || !window->get_mapped()) return true;
          // The flag keeps the check to a single run, even though the timer keeps firing until the
          // window has closed.
          if (!checked) {
            // The size is stored for assertions made after showMainWindow has returned.
            pictureSize = {controller.getImgWidth(), controller.getImgHeight()};
            check(*window);
            checked = true;
          }
          // Closed from an idle callback, so that this timer answers the
          // question the close may ask; asked again while the window stays,
          // as a close asked while a message of the start is up is dropped.
          if (!closing.connected())
            closing = Glib::signal_idle().connect([window] {
              // The idle callback returns false, so it closes once and then disconnects; if the
              // window is still up on a later tick, another close is scheduled.
              window->close();
              return false;
            });
          return true;
        },
        50);
    // argv needs mutable char pointers, hence the copies; with no argument argc is 1, so the empty
    // second entry is never read, and argv ends in null either way.
    std::string name = "lumora";
    std::string extra = argument;
    char* argv[] = {name.data(), extra.data(), nullptr};
    const int status = controller.showMainWindow(argument.empty() ? 1 : 2, argv);
    // Both callbacks capture locals of this call by reference, so they are disconnected before
    // returning to keep them from firing in a later run of the same test.
    watcher.disconnect();
    closing.disconnect();
    return status;
  }

  // The drawing canvas is the child of the viewport with id "viewport"; null comes back if either
  // widget is missing or of another type.
  static ScrollImage* canvasOf(Gtk::Window& window) {
    auto* viewport = dynamic_cast<Gtk::Viewport*>(findById(&window, "viewport"));
    return viewport != nullptr ? dynamic_cast<ScrollImage*>(viewport->get_child()) : nullptr;
  }

  static void click(Gtk::Window& window, const std::string& id) {
    auto* button = dynamic_cast<Gtk::ToolButton*>(findById(&window, id));
    ASSERT_NE(button, nullptr) << id;
    // The tool button's bin child is the inner button it wraps; clicking that child emits the
    // click as a user's press would.
    gtk_button_clicked(GTK_BUTTON(gtk_bin_get_child(GTK_BIN(button->gobj()))));
    settle();
  }

  static void press(Gtk::Window& window, const std::string& id) {
    auto* button = dynamic_cast<Gtk::Button*>(findById(&window, id));
    ASSERT_NE(button, nullptr) << id;
    button->clicked();
    settle();
  }

  // The results table's tree view in the lower pane; null before it is built.
  static Gtk::TreeView* resultsTable(Gtk::Widget* root) {
    // The root itself is tested first, then its children depth first, so the first tree view under
    // the pane is the one returned.
    if (auto* view = dynamic_cast<Gtk::TreeView*>(root)) return view;
    if (auto* container = dynamic_cast<Gtk::Container*>(root))
      for (Gtk::Widget* child : container->get_children())
        if (Gtk::TreeView* found = resultsTable(child)) return found;
    return nullptr;
  }

  // Circles and hidden regions are left out; the order of getPolygonsNew is kept, so indexes match
  // the order of detection.
  static std::vector<regionShape*> visibleRegions(ScrollImage& canvas) {
    std::vector<regionShape*> regions;
    for (baseShape* shape : canvas.getPolygonsNew())
      if (auto* region = dynamic_cast<regionShape*>(shape); region != nullptr && region->getVisible())
        regions.push_back(region);
    return regions;
  }

  // Gives home(), where the program keeps its preferences folder, and work(), the working folder
  // copied from the run folder.
  TemporaryHome temp;
  std::vector<std::string> startupMessages;
  // The picture size the controller reported while the window was up.
  std::pair<double, double> pictureSize;
};

TEST_F(MainWindowStartupTest, ShowsTheStartPictureWithTitleIconAndHiddenPanes) {
  bool checked = false;
  const int status = runProgram([&](Gtk::Window& window) {
    checked = true;
    EXPECT_EQ(window.get_title(), "Lumora: application to stereological analysis");
    EXPECT_TRUE(window.get_icon());
    ScrollImage* canvas = canvasOf(window);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->getFilename(), "gonada.ppm");
    EXPECT_GT(canvas->getImgWidth(), 0);
    EXPECT_FALSE(findById(&window, "panedLateral")->get_visible());
    EXPECT_FALSE(findById(&window, "paned1")->get_visible());
  });
  EXPECT_TRUE(checked);
  EXPECT_EQ(status, 0);
  // The controller's reported size of the start picture is expected to be 1600 by 1200.
  EXPECT_EQ(pictureSize, (std::pair<double, double>(1600, 1200)));
  EXPECT_TRUE(fs::is_regular_file(temp.home() / ".zelvora" / "preferences.xml"));
  EXPECT_TRUE(fs::is_directory(temp.home() / ".zelvora" / "A"));
  // Exactly one start-up message is expected: the confirmation for species A.
  EXPECT_EQ(startupMessages, std::vector<std::string>{"Configuration of classifiers of species A has been loaded"});
}

// Lumora started while another program keeps the species' folder locked
// comes up after a few seconds and tells, as it tells any refusal of the
// classifiers, that another program is using the folder and what to do.
TEST_F(MainWindowStartupTest, ASpeciesFolderAnotherProgramKeepsLockedIsToldOnceTheWindowComesUp) {
  // Preferences are loaded before the lock is taken; the open below then creates the lock file
  // inside the species folder A.
  ControllerFachade().loadPreferences(10);
  const fs::path folder = temp.home() / ".zelvora" / "A";
  // A descriptor of its own conflicts with the program's lock as another
  // process's would.
  const int holder = open((folder / FolderLock::fileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  bool checked = false;
  const int status = runProgram([&](Gtk::Window&) { checked = true; });
  // The lock is held for the whole run and released only after the program has exited.
  close(holder);
  EXPECT_TRUE(checked);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(startupMessages,
            std::vector<std::string>{"Error loading classifiers of specie A. The classifiers of " + folder.string() +
                                     " cannot be loaded: another program is using " + folder.string() +
                                     "; close that program or wait until it has finished with it, then try again."});
}

TEST_F(MainWindowStartupTest, ToolbarSwitchesToolsAndTheSidePane) {
  runProgram([&](Gtk::Window& window) {
    ScrollImage* canvas = canvasOf(window);
    ASSERT_NE(canvas, nullptr);
    settle();
    // The scale is read after settling, once best fit has been applied; restore must give 1.0 and
    // best fit must come back to the same value.
    const double fitted = canvas->getView().getScale();
    click(window, "viewRestore");
    EXPECT_DOUBLE_EQ(canvas->getView().getScale(), 1.0);
    click(window, "zoomBestFit");
    EXPECT_DOUBLE_EQ(canvas->getView().getScale(), fitted);
    // The same button shows the side pane and then hides it again.
    click(window, "showPaned");
    EXPECT_TRUE(findById(&window, "panedLateral")->get_visible());
    click(window, "showPaned");
    EXPECT_FALSE(findById(&window, "panedLateral")->get_visible());
  });
}

TEST_F(MainWindowStartupTest, MissingInterfaceWidgetIsNamedInAMessageAndEndsWithAnError) {
  const fs::path file = temp.work() / "Glade" / "interfaz.glade";
  std::string content = readFileText(file);
  const std::string id = "id=\"window1\"";
  // Renaming the window's id means the builder can no longer find "window1"; find assumes the
  // shipped file contains that id.
  content.replace(content.find(id), id.size(), "id=\"otherName\"");
  writeFileText(file, content);
  MessageRecorder recorder;
  ControllerFachade controller;
  char name[] = "lumora";
  char* argv[] = {name, nullptr};
  // No window ever appears, so the controller is called directly rather than through runProgram,
  // and the recorder collects the one message reported.
  EXPECT_NE(controller.showMainWindow(1, argv), 0);
  ASSERT_EQ(recorder.messages().size(), 1u);
  EXPECT_EQ(recorder.messages().front(),
            "The interface file " + file.string() + " lacks widgets the window needs, with the ids \"window1\".");
}

// Neither the working folder nor the folder of the test program holds the
// main window's interface file.
TEST_F(MainWindowStartupTest, MissingInterfaceFileIsNamedInAMessageAndEndsWithAnError) {
  fs::remove(temp.work() / "Glade" / "interfaz.glade");
  MessageRecorder recorder;
  ControllerFachade controller;
  char name[] = "lumora";
  char* argv[] = {name, nullptr};
  EXPECT_NE(controller.showMainWindow(1, argv), 0);
  const std::string message = recorder.messages().empty() ? "" : recorder.messages().front();
  // The symlink /proc/self/exe points to the test executable, so its parent is the test program's
  // folder; the message must name the file's path in both folders.
  const fs::path programFolder = fs::read_symlink("/proc/self/exe").parent_path();
  for (const fs::path& folder : {temp.work(), programFolder})
    EXPECT_NE(message.find((folder / "Glade" / "interfaz.glade").string()), std::string::npos) << message;
}

TEST_F(MainWindowStartupTest, AnArgumentItCannotHandleEndsWithAFailureStatus) {
  // Both an argument it cannot use as a file and an unknown option must give a nonzero status;
  // runProgram is still used in case the window does come up.
  EXPECT_NE(runProgram([](Gtk::Window&) {}, "picture.jpg"), 0);
  EXPECT_NE(runProgram([](Gtk::Window&) {}, "--no-such-option"), 0);
}

TEST_F(MainWindowStartupTest, MissingStartPictureAndIconStillOpenTheWindow) {
  fs::remove(temp.work() / "gonada.ppm");
  // With no picture the canvas width is 0, yet the window still opens and the run still exits with
  // 0.
  fs::remove(temp.work() / "Iconos" / "logoLumora.png");
  bool checked = false;
  EXPECT_EQ(runProgram([&](Gtk::Window& window) {
              checked = true;
              ScrollImage* canvas = canvasOf(window);
              ASSERT_NE(canvas, nullptr);
              EXPECT_EQ(canvas->getImgWidth(), 0);
            }),
            0);
  EXPECT_TRUE(checked);
}

TEST_F(MainWindowStartupTest, SidePaneOpensAtThePanelsWidthAndMeasuresWithAToolbarToolOn) {
  runProgram([&](Gtk::Window& window) {
    // The larger size leaves room for the side pane to open at the panel's natural width.
    window.resize(1400, 900);
    click(window, "showPaned");
    Gtk::Widget* panel = findById(&window, "panedLateralZelvora");
    ASSERT_NE(panel, nullptr);
    int minimum = 0;
    int natural = 0;
    panel->get_preferred_width(minimum, natural);
    EXPECT_GT(natural, 150);
    EXPECT_GE(findById(&window, "panedLateral")->get_allocated_width(), natural);

    // A toolbar tool is on when the measuring toggle is pressed: releasing
    // the toolbar must not disarm the line the toggle asks for.
    click(window, "circle");
    auto* measure = dynamic_cast<Gtk::ToggleButton*>(findById(&window, "MinDiameter"));
    ASSERT_NE(measure, nullptr);
    measure->clicked();
    settle();
    ScrollImage* canvas = canvasOf(window);
    ASSERT_NE(canvas, nullptr);
    const double scale = canvas->getView().getScale();
    // The drag starts 100 px left of centre and runs 300 × scale widget pixels to the right, which
    // is 300 picture pixels; at scale 0.5, for example, that is 150 widget pixels, so the
    // minimum-diameter field should read 300 ± 2.
    const double x = canvas->get_allocated_width() / 2.0 - 100;
    const double y = canvas->get_allocated_height() / 2.0;
    canvas->pressButton(1, x, y);
    canvas->movePointer(x + 300 * scale, y);
    canvas->releaseButton(1, x + 300 * scale, y);
    settle();
    // After one measurement the toggle is expected to have released itself.
    EXPECT_FALSE(measure->get_active());
    auto* minimumField = dynamic_cast<Gtk::Entry*>(findById(&window, "entryMinDim"));
    ASSERT_NE(minimumField, nullptr);
    EXPECT_NEAR(std::stoi(minimumField->get_text()), 300, 2);
  });
}

// A side-panel file the program cannot start with, each time told in one
// message that names the file by its full path and what is wrong with it.
TEST_F(MainWindowStartupTest, SidePanelFileMissingOrLackingAnIdEndsWithAnError) {
  const fs::path file = temp.work() / "Glade" / "panedZelvora.glade";
  const std::string shipped = readFileText(file);
  // Each case starts from the shipped content, so only one id differs from the original file.
  const auto renamed = [&shipped](const std::string& id) {
    std::string content = shipped;
    const std::string attribute = "id=\"" + id + "\"";
    content.replace(content.find(attribute), attribute.size(), "id=\"otherName\"");
    return content;
  };
  const std::string named = "The interface file " + file.string();
  const struct {
    const char* obstacle;
    std::string content;
    std::string message;
  } cases[] = {
      {"a widget of the panel renamed", renamed("comboothercategories"),
       named + " lacks widgets the window needs, with the ids \"comboothercategories\"."},
      {"the panel's top widget renamed", renamed("panedLateralZelvora"),
       named + " lacks widgets the window needs, with the ids \"panedLateralZelvora\"."},
      {"no interface file", "not an interface file", named + " cannot be read: "},
  };
  char name[] = "lumora";
  char* argv[] = {name, nullptr};
  // Every case uses a fresh recorder and controller; rfind with position 0 tests for a prefix,
  // since the read-error message goes on with a reason that is not compared.
  for (const auto& row : cases) {
    writeFileText(file, row.content);
    MessageRecorder recorder;
    ControllerFachade controller;
    EXPECT_NE(controller.showMainWindow(1, argv), 0) << row.obstacle;
    ASSERT_EQ(recorder.messages().size(), 1u) << row.obstacle;
    EXPECT_EQ(recorder.messages().front().rfind(row.message, 0), 0u)
        << row.obstacle << ": " << recorder.messages().front();
  }
  // Without the file the working folder is no run folder, nor is the test
  // program's folder.
  fs::remove(file);
  // With the file removed, the one message must start with the sentence about the program's files
  // and name the working folder's missing path.
  MessageRecorder recorder;
  ControllerFachade controller;
  EXPECT_NE(controller.showMainWindow(1, argv), 0);
  ASSERT_EQ(recorder.messages().size(), 1u);
  const std::string message = recorder.messages().front();
  EXPECT_EQ(message.rfind("The program's files Glade/interfaz.glade and Glade/panedZelvora.glade were not", 0), 0u)
      << message;
  EXPECT_NE(message.find("the working folder lacks " + file.string() + ","), std::string::npos) << message;
}

TEST_F(MainWindowStartupTest, ScreenshotOfTheRunningProgramWithShapes) {
  runProgram([&](Gtk::Window& window) {
    window.resize(1400, 900);
    ScrollImage* canvas = canvasOf(window);
    ASSERT_NE(canvas, nullptr);
    std::vector<baseShape*> shapes;
    shapes.push_back(new circleShape(60, 0.3, 0.4, 1, true, false, false, true, 0, 2, 2));
    auto* region = new regionShape(2, true, false, false, true, 1, 1, 1);
    for (int i = 0; i < 40; ++i) {
      // The region is an ellipse of 40 points centred at (0.6, 0.55) with radii 0.08 and 0.1, one
      // point every 9 degrees.
      const double angle = i * 2 * 3.14159265358979 / 40;
      region->addLinePoint(0.6 + 0.08 * std::cos(angle), 0.55 + 0.1 * std::sin(angle));
    }
    shapes.push_back(region);
    // The canvas is handed both shapes; settling lets them be drawn before the capture.
    canvas->setPolygonsModel(shapes);
    settle();
    auto gdkWindow = window.get_window();
    // The pixbuf is taken from the whole GDK window, so it holds what is on screen, including the
    // shapes.
    auto shot = Gdk::Pixbuf::create(gdkWindow, 0, 0, gdkWindow->get_width(), gdkWindow->get_height());
    ASSERT_TRUE(shot);
    shot->save(std::string(LUMORA_ARTEFACT_DIR) + "/lumora-main-window.png", "png");
  });
  EXPECT_TRUE(fs::exists(std::string(LUMORA_ARTEFACT_DIR) + "/lumora-main-window.png"));
}

// The start picture analysed from the panel's buttons, as a biologist
// would: detect, classify, show the table, mark, hide, calibrate.
TEST_F(MainWindowStartupTest, DetectClassifyAndCorrectFromTheSidePanel) {
  runProgram([&](Gtk::Window& window) {
    window.resize(1500, 950);
    click(window, "showPaned");
    ScrollImage* canvas = canvasOf(window);
    ASSERT_NE(canvas, nullptr);

    // Detection must leave at least three visible regions, which are the cells used below.
    press(window, "buttonRun");
    const std::vector<regionShape*> cells = visibleRegions(*canvas);
    ASSERT_GE(cells.size(), 3u);
    press(window, "classifier");
    int classified = 0;
    // A cell counts as classified when its automatic class is above 0; every cell must count.
    for (regionShape* cell : cells) classified += cell->getClaseAutomatic() > 0;
    EXPECT_EQ(classified, static_cast<int>(cells.size()));

    press(window, "table");
    EXPECT_TRUE(findById(&window, "paned1")->get_visible());
    Gtk::TreeView* table = resultsTable(findById(&window, "paned1"));
    ASSERT_NE(table, nullptr);
    Glib::RefPtr<Gtk::TreeModel> rows = table->get_model();
    // The table is expected to hold one row per detected cell.
    ASSERT_EQ(rows->children().size(), cells.size());

    // A row activated selects its cell on the canvas; a cell selected on the
    // canvas selects its row.
    Gtk::TreeModel::Path second(rows->children()[1]);
    // Activating the second row through its first column should select that row's cell, whose id
    // is stored in column 0.
    table->row_activated(second, *table->get_column(0));
    settle();
    int secondId = 0;
    rows->children()[1]->get_value(0, secondId);
    ASSERT_EQ(canvas->getPolygonsModelSelected().size(), 1u);
    EXPECT_EQ(canvas->getPolygonsModelSelected()[0]->getId(), secondId);
    canvas->setPolygonsModelSelected({cells[0]});
    // After the canvas selection changes, notifying RegionSelected is what moves the table's
    // selection to the matching row.
    canvas->notify(RegionSelected);
    settle();
    int selectedId = -1;
    // selectedId stays -1 when no row is selected, so the comparison fails rather than passing by
    // chance.
    if (auto selectedRow = table->get_selection()->get_selected()) selectedRow->get_value(0, selectedId);
    EXPECT_EQ(selectedId, cells[0]->getId());

    // The calibration changes the units of the fields and the table.
    double pixels = 0;
    // Column 1 of the first row holds a measure in pixels before calibration.
    rows->children()[0]->get_value(1, pixels);
    press(window, "checkboxCalibration");
    auto* factor = dynamic_cast<Gtk::Entry*>(findById(&window, "calibration"));
    // The factor uses a decimal comma; with 0.5 the value in column 1 should halve, for example
    // 200 pixels becomes 100 micrometres.
    factor->set_text("0,5");
    press(window, "buttonOkCalibration");
    EXPECT_EQ(dynamic_cast<Gtk::Label*>(findById(&window, "parametrosValue"))->get_text(), "micras");
    // After the two presses the tree view is looked up again rather than reusing the earlier
    // pointer.
    press(window, "table");
    press(window, "table");
    table = resultsTable(findById(&window, "paned1"));
    double micrometres = 0;
    table->get_model()->children()[0]->get_value(1, micrometres);
    EXPECT_NEAR(micrometres, pixels / 2, 1e-6);

    // A stage given by hand, and hiding the cells without nucleus.
    canvas->setPolygonsModelSelected({cells[0]});
    // The stage button sets the selected cell's class to 3.
    press(window, "hydrated");
    EXPECT_EQ(cells[0]->getClase(), 3);
    press(window, "buttonHidewithout");
    // The first press hides exactly the cells of type 0; the second shows them all again.
    for (regionShape* cell : cells) EXPECT_EQ(cell->getVisible(), cell->getType() != 0);
    press(window, "buttonHidewithout");
    for (regionShape* cell : cells) EXPECT_TRUE(cell->getVisible());

    // The smaller-cell pass on the real detector, and its undo.
    press(window, "buttonRun2");
    std::vector<baseShape*> smaller;
    for (baseShape* shape : canvas->getPolygonsNew())
      if (shape->getSmallerCell() == 1) smaller.push_back(shape);
    for (baseShape* shape : smaller) EXPECT_EQ(std::count(cells.begin(), cells.end(), shape), 0);
    press(window, "buttonUndo");
    // Undo leaves every cell of that pass hidden.
    for (baseShape* shape : smaller) EXPECT_FALSE(shape->getVisible());

    press(window, "table");
    // After the undo, the table still holds one row per cell of the first detection.
    EXPECT_EQ(resultsTable(findById(&window, "paned1"))->get_model()->children().size(), cells.size());
    auto gdkWindow = window.get_window();
    auto shot = Gdk::Pixbuf::create(gdkWindow, 0, 0, gdkWindow->get_width(), gdkWindow->get_height());
    ASSERT_TRUE(shot);
    shot->save(std::string(LUMORA_ARTEFACT_DIR) + "/lumora-side-panel.png", "png");
  });
  EXPECT_TRUE(fs::exists(std::string(LUMORA_ARTEFACT_DIR) + "/lumora-side-panel.png"));
}

}  // namespace
