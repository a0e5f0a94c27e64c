/*
 * Drives the window's use cases object against a real GTK window, a scrolling canvas and two
 * panes, and checks detection, classification, the results table, CSV export, classifier loading
 * and training through the shapes left on the canvas and the messages the user is shown. Each test
 * starts from a fresh copy of the run folder's defaults in a temporary work folder and home. A
 * controller gets its preferences and start picture before the canvas and the use cases object are
 * built from it. Messages are captured with a recorder and dialogs are answered by a scripted
 * answerer. Failures are staged through file modes, flock locks, a pipe, a file-system hook and a
 * detector that throws.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <gtkmm.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "ActionsZelvora.h"
#include "AnnotatedTrainingSet.h"
#include "ClassificationFixtures.h"
#include "ColourPictureRead.h"
#include "ControllerFachade.h"
#include "DialogAnswerer.h"
#include "EventPump.h"
#include "FileSystemCalls.h"
#include "FileText.h"
#include "FolderLock.h"
#include "MessageRecorder.h"
#include "ModelFachade.h"
#include "NotifyCode.h"
#include "OocytePainter.h"
#include "OpticalClassifierZelvora.h"
#include "OtherUser.h"
#include "PanedBottom.h"
#include "PictureFileCheck.h"
#include "Preferences.h"
#include "PreferencesSample.h"
#include "ResultRow.h"
#include "SaveObstacles.h"
#include "ScrollImage.h"
#include "TemporaryHome.h"
#include "UnsavedWorkQuestion.h"
#include "WatchedPipe.h"
#include "regionDetectorEdgesZelvora.h"
#include "regionShape.h"

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// Compared as whole texts with what the window shows, so the wording must match word for word; it
// is also the tail that classify appends after a refusal.
const char* const kNoClassifier = "There is no classifier loaded. Select an specie and/or train first the classifiers";
const char* const kLoadedA = "Configuration of classifiers of species A has been loaded";

// The caller owns the returned region until it is handed to the canvas, which then frees it; tests
// that never hand it over delete it themselves. Corners run clockwise from (x0, y0); the tests
// pass values between 0 and 1, e.g. square(1, 0.1, 0.1, 0.2) spans 0.1 to 0.3 on both axes. With
// the default manual = true, the shape looks drawn by hand; detected regions are expected with
// getManual() false.
regionShape* square(int id, double x0, double y0, double side, bool manual = true) {
  auto* region = new regionShape(id, true, false, false, manual, 0, 0, 0);
  region->addLinePoint(x0, y0);
  region->addLinePoint(x0 + side, y0);
  region->addLinePoint(x0 + side, y0 + side);
  region->addLinePoint(x0, y0 + side);
  return region;
}

// The window's canvas on the start picture, the side and lower panes, and the
// use cases, over a settings folder made from the run folder's defaults
// (species "A" active, its classifiers in place).
class ActionsZelvoraTest : public ::testing::Test {
 protected:
  // The steps run in order. The defaults are copied first, so loadPreferences finds species A in
  // the temporary home. The picture is set before the canvas is built, because ScrollImage takes
  // getImageClass() from the controller. The use cases are made last, once every widget they are
  // given exists and is shown.
  void SetUp() override {
    // overwrite_existing matters because LoadingTellsWhatIsMissing calls SetUp again for each
    // case, over a work folder an earlier case already filled.
    fs::copy(LUMORA_RUN_DIR, temp.work(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    controller = std::make_unique<ControllerFachade>();
    controller->loadPreferences(10);
    controller->setImageProperties("gonada.ppm", 1600, 1200);
    canvas = std::make_unique<ScrollImage>(controller->getImageClass(), nullptr);
    box.pack_start(lateral, false, false);
    box.pack_start(*canvas, true, true);
    box.pack_start(bottom, false, false);
    window.add(box);
    window.set_default_size(500, 400);
    window.show_all();
    actions = makeActions();
  }

  // The use cases free the annotation they leave on the canvas.
  void TearDown() override { actions.reset(); }

  // The use cases get raw pointers to the canvas, controller and panes. Those members are declared
  // before `actions`, so they are destroyed after it and outlive it.
  std::unique_ptr<ActionsZelvora> makeActions() {
    return std::make_unique<ActionsZelvora>(canvas.get(), controller.get(), &lateral, &bottom);
  }

  // The pointer belongs to the controller; SetUp replaces the controller, so a pointer kept across
  // a SetUp would dangle.
  Preferences* preferences() { return controller->getPreferences(); }
  // Each species key has its own folder under the temporary home; the default "A" is the species
  // the copied defaults make active.
  fs::path speciesFolder(const std::string& key = "A") const { return temp.home() / ".zelvora" / key; }

  // Changes the first `text` of a file of species A to `changed`.
  void replaceInSpeciesFile(const std::string& file, const std::string& text, const std::string& changed) const {
    // If `text` is absent, the ASSERT returns from this helper before the write, so the file is
    // left as it was instead of replace() being handed npos.
    std::string content = readFileText(speciesFolder() / file);
    ASSERT_NE(content.find(text), std::string::npos) << file;
    writeFileText(speciesFolder() / file, content.replace(content.find(text), text.size(), changed));
  }

  // The load must produce exactly one message, the loaded notice for species A; a failed ASSERT
  // here ends only this helper, not the calling test.
  void loadClassifiers() {
    MessageRecorder recorder;
    actions->loadClassifier("test");
    ASSERT_EQ(recorder.take(), Texts{kLoadedA});
  }

  // The lower diameter bound is 1.5 times the minimum, with integer division: a minimum of 200
  // gives 300, and 201 gives 301. The upper bound is the maximum diameter unchanged.
  void detect() {
    const int min = preferences()->getMinimumDiameter();
    actions->runAlgorithm1("", min + min / 2, preferences()->getMaximumDiameter(), 0, 0);
  }

  // Keeps the canvas's order and drops every shape that is not a regionShape. The pointers stay
  // owned by the canvas and go stale once the canvas replaces or clears its shapes.
  std::vector<regionShape*> regionsOnCanvas() {
    std::vector<regionShape*> regions;
    for (baseShape* shape : canvas->getPolygonsNew())
      if (auto* region = dynamic_cast<regionShape*>(shape)) regions.push_back(region);
    return regions;
  }

  // Column 0 is read as an int id, in model order, so the list can be compared with the canvas's
  // ids position by position.
  std::vector<int> tableIds() {
    std::vector<int> ids;
    Gtk::TreeView* view = actions->getTreeView();
    for (const Gtk::TreeRow& row : view->get_model()->children()) {
      int id = 0;
      row.get_value(0, id);
      ids.push_back(id);
    }
    return ids;
  }

  // Declared first, so it is destroyed last, after the controller and widgets that work on files
  // under it.
  TemporaryHome temp;
  std::unique_ptr<ControllerFachade> controller;
  Gtk::Window window;
  Gtk::Box box{Gtk::ORIENTATION_VERTICAL};
  // The side and lower panes handed to the use cases; `bottom` is expected to become visible once
  // the table is shown.
  Gtk::Paned lateral;
  Gtk::Paned bottom;
  std::unique_ptr<ScrollImage> canvas;
  std::unique_ptr<ActionsZelvora> actions;
};

// ---------------------------------------------------------------- detection and classification

TEST_F(ActionsZelvoraTest, DetectsClassifiesListsAndExportsTheStartPicture) {
  loadClassifiers();
  detect();
  const std::vector<regionShape*> regions = regionsOnCanvas();
  // One region for each oocyte painted on the start picture, around its centre.
  const defaultspecies::OocytePicture painted = defaultspecies::OocytePainter(1).paint();
  // The painter seeded 1 gives the oocytes of the start picture, so its count is the number of
  // regions detection must find.
  EXPECT_EQ(regions.size(), painted.oocytes.size());
  for (const defaultspecies::Oocyte& oocyte : painted.oocytes) {
    int holding = 0;
    for (regionShape* region : regions)
      holding += region->inside(oocyte.cell.centre.x, oocyte.cell.centre.y, 1600, 1200) ? 1 : 0;
    EXPECT_EQ(holding, 1) << oocyte.cell.centre;
  }
  int largestId = 0;
  for (regionShape* region : regions) {
    EXPECT_TRUE(region->getVisible());
    EXPECT_FALSE(region->getManual());
    EXPECT_EQ(region->getType(), 0);
    largestId = std::max(largestId, region->getId());
  }
  // The next id handed to a drawn shape must exceed every detected id, so a shape drawn later
  // never reuses one.
  EXPECT_GT(canvas->getIdDraw(), largestId);

  // The table on show follows the classification.
  actions->showTable();
  // The table was shown before classifying, so it must pick up the new classes without another
  // showTable.
  actions->classify(0, 0);
  for (regionShape* region : regions) {
    EXPECT_GE(region->getClase(), 1);
    EXPECT_LE(region->getClase(), 3);
    // Nobody edited a class, so the automatic class and the current one agree.
    EXPECT_EQ(region->getClaseAutomatic(), region->getClase());
    EXPECT_TRUE(region->getType() == 0 || region->getType() == 1);
    // The name is the type written as text, e.g. type 1 gives "1".
    EXPECT_EQ(region->getName(), std::to_string(region->getType()));
  }

  EXPECT_TRUE(bottom.get_visible());
  std::vector<int> canvasIds;
  for (regionShape* region : regions) canvasIds.push_back(region->getId());
  // One row per visible region, in the canvas's order.
  EXPECT_EQ(tableIds(), canvasIds);
  Gtk::TreeRow first = *actions->getTreeView()->get_model()->children().begin();
  std::string stage;
  // Column 3 holds the stage name, derived from the region's class and the class names in the
  // preferences.
  first.get_value(3, stage);
  EXPECT_EQ(stage, ResultRow::stageName(regions.front()->getClase(), preferences()->getClassNamesPreferences()));

  const fs::path csv = temp.work() / "results.csv";
  actions->saveCSV(csv.string());
  const std::vector<std::string> lines = linesOf(readFileText(csv));
  ASSERT_EQ(lines.size(), regions.size() + 1);
  // This header and the sample CSV's header at the end of the file are pinned separately, word for
  // word, and they differ in one column name.
  EXPECT_EQ(lines[0], "Image;image area;Calibration;Species;ID;Diameter;Area;Stage;Visible nucleus; Count; Measure");
  for (std::size_t i = 1; i < lines.size(); ++i) {
    // rfind(prefix, 0) == 0 is a starts-with check: each row opens with the picture's name.
    EXPECT_EQ(lines[i].rfind("gonada.ppm;", 0), 0u) << lines[i];
    EXPECT_NE(lines[i].find(";1.000000000000;A;" + std::to_string(regions[i - 1]->getId()) + ";"), std::string::npos)
        << lines[i];
  }
}

TEST_F(ActionsZelvoraTest, DetectionReplacesAndFreesTheShapesShownBefore) {
  // Two shapes the user drew, with the first one also selected, so the test checks that detection
  // drops the selection along with the shapes.
  canvas->setPolygonsModel({square(1, 0.1, 0.1, 0.2), square(2, 0.5, 0.5, 0.1)});
  canvas->setPolygonsModelSelected({canvas->getPolygonsNew().front()});
  // The shapes are not saved: the user lets them go.
  DialogAnswerer::answerNext(UnsavedWorkQuestion::discardResponse);
  detect();
  // The selected square was freed, so no selection may point at it.
  EXPECT_TRUE(canvas->getPolygonsModelSelected().empty());
  // Only detected regions remain: both hand-drawn squares are gone.
  for (regionShape* region : regionsOnCanvas()) EXPECT_FALSE(region->getManual());
  // Drawn shapes take ids after every detected outline.
  const int next = canvas->getIdDraw();
  actions->clearPolygonsModel();
  EXPECT_TRUE(canvas->getPolygonsNew().empty());
  // With n painted oocytes detected, the next id must be above n, even after clearing.
  EXPECT_GT(next, static_cast<int>(defaultspecies::OocytePainter(1).paint().oocytes.size()));
}

TEST_F(ActionsZelvoraTest, ClearingKeepsTheIdCountAndTheUseCasesTakeTheAnnotationWithThem) {
  // The second square is not manual, so clearing is shown to drop both kinds of shape.
  canvas->setPolygonsModel({square(1, 0.1, 0.1, 0.2), square(2, 0.5, 0.5, 0.2, false)});
  // Clearing must leave the id counter alone: it is still 3 afterwards.
  canvas->setIdDraw(3);
  actions->clearPolygonsModel();
  EXPECT_TRUE(canvas->getPolygonsNew().empty());
  EXPECT_EQ(canvas->getIdDraw(), 3);

  canvas->setPolygonsModel({square(3, 0.1, 0.1, 0.2)});
  // Destroying the use cases empties the canvas. A fresh object is made afterwards, so TearDown
  // has one to reset.
  actions.reset();
  EXPECT_TRUE(canvas->getPolygonsNew().empty());
  actions = makeActions();
}

TEST_F(ActionsZelvoraTest, TheSmallerCellPassReturnsRegionsAndLeavesTheCanvasAlone) {
  // This square must survive: the smaller-cell pass returns its regions to the caller instead of
  // placing them on the canvas.
  canvas->setPolygonsModel({square(4, 0.1, 0.1, 0.2)});
  const int min = preferences()->getMinimumDiameter();
  // This call uses the plain minimum diameter, while detect() uses 1.5 times it, yet the count
  // must match the painted oocytes. The caller owns what is returned and deletes it below.
  std::vector<baseShape*> found = actions->getPolygonsAlgorithm1("", min, preferences()->getMaximumDiameter(), 0, 0);
  EXPECT_EQ(found.size(), defaultspecies::OocytePainter(1).paint().oocytes.size());
  EXPECT_EQ(canvas->getPolygonsNew().size(), 1u);
  for (baseShape* shape : found) delete shape;
}

// ---------------------------------------------------------------- results table and canvas selection

TEST_F(ActionsZelvoraTest, TableAndCanvasSelectionFollowEachOther) {
  // Ids 3, 8 and 9 are not consecutive, so rows are matched by id and not by position; the third
  // square is then hidden.
  canvas->setPolygonsModel({square(3, 0.1, 0.1, 0.1), square(8, 0.4, 0.4, 0.1), square(9, 0.7, 0.7, 0.1)});
  canvas->getPolygonsNew()[2]->setVisible(false);
  actions->showTable();
  // A hidden shape gets no row, so only ids 3 and 8 are listed.
  EXPECT_EQ(tableIds(), (std::vector<int>{3, 8}));
  // While subscribed, the table follows the canvas's notifications; subscribe(false) stops that.
  actions->subscribe(true);
  const Glib::RefPtr<Gtk::TreeSelection> selection = actions->getTreeView()->get_selection();

  // Canvas to table: the row of the selected shape; none for a shape without a row.
  const auto selectedId = [&] {
    // Returns -1 when no row is selected.
    Gtk::TreeIter row = selection->get_selected();
    int id = -1;
    if (row) row->get_value(0, id);
    return id;
  };
  canvas->setPolygonsModelSelected({canvas->getPolygonsNew()[1]});
  canvas->notify(RegionSelected);
  // A RegionSelected notice selects the row of the canvas's selected shape, id 8.
  EXPECT_EQ(selectedId(), 8);
  canvas->setPolygonsModelSelected({canvas->getPolygonsNew()[2]});
  canvas->notify(ShapeSelected);
  // The hidden shape, id 9, has no row, so the selection is cleared instead of being left on id 8.
  EXPECT_EQ(selectedId(), -1);
  canvas->setPolygonsModelSelected({canvas->getPolygonsNew()[0]});
  // After ShapesDeleted no row stays selected, even though a shape with a row is the canvas's
  // selection.
  canvas->notify(ShapesDeleted);
  EXPECT_EQ(selectedId(), -1);

  // Closed: the table no longer follows.
  actions->subscribe(false);
  canvas->notify(RegionSelected);
  EXPECT_EQ(selectedId(), -1);

  // Table to canvas: the row's shape becomes the canvas's selection.
  actions->selectedObject(actions->getTreeView()->get_model()->children().begin());
  baseShape* first = canvas->getPolygonsNew()[0];
  EXPECT_TRUE(first->getSelected());
  EXPECT_EQ(canvas->getPolygonsModelSelected(), std::vector<baseShape*>{first});
  EXPECT_FALSE(canvas->getPolygonsNew()[1]->getSelected());
}

// Each row's diameter and area as the table shows them: two decimals,
// rounded, whatever the size.
TEST_F(ActionsZelvoraTest, TheTableShowsDiameterAndAreaWithTwoRoundedDecimals) {
  // Sides of 0.0417 and 0.2437 give values of different sizes, so the format is checked at both
  // small and large magnitudes.
  canvas->setPolygonsModel({square(1, 0.1, 0.1, 0.0417), square(2, 0.3, 0.3, 0.2437)});
  actions->showTable();
  Gtk::TreeView* table = actions->getTreeView();
  const Glib::RefPtr<Gtk::TreeModel> model = table->get_model();
  for (const int column : {1, 2}) {
    for (const Gtk::TreeRow& row : model->children()) {
      double value = 0;
      row.get_value(column, value);
      Gtk::TreeViewColumn* view = table->get_column(column);
      // Runs the column's cell data function for this row, so the renderer's text holds what the
      // view would draw; e.g. a stored 3.14159 must show as "3.14".
      view->cell_set_cell_data(model, row, false, false);
      auto* cell = dynamic_cast<Gtk::CellRendererText*>(view->get_first_cell());
      ASSERT_NE(cell, nullptr);
      std::string shown = cell->property_text().get_value();
      // Leading spaces are dropped first, so padding the text to a width is allowed.
      shown.erase(0, shown.find_first_not_of(' '));
      char expected[64];
      std::snprintf(expected, sizeof expected, "%.2f", value);
      EXPECT_EQ(shown, expected) << view->get_title();
    }
  }
}

// A results panel over the same rows: its selected row, taken on request,
// selects that row's shape; it keeps its own tree view.
TEST_F(ActionsZelvoraTest, TheTablesSelectedRowSelectsItsShapeWhenAsked) {
  canvas->setPolygonsModel({square(3, 0.1, 0.1, 0.1), square(8, 0.4, 0.4, 0.1)});
  actions->showTable();
  Gtk::Paned pane;
  // The panel works on the same use cases object as the fixture.
  PanedBottom panel(&pane, actions.get());
  Gtk::TreeView other;
  // The view passed in is not the one getTreeView returns: the panel keeps a tree view of its own.
  panel.setTreeView(&other);
  Gtk::TreeView* table = panel.getTreeView();
  EXPECT_NE(table, &other);

  // The panel's view shows the use cases' rows, so a row path maps to a canvas shape.
  table->set_model(actions->getTreeView()->get_model());
  // With no row selected, a selection change selects nothing on the canvas.
  panel.on_selection_changed();
  EXPECT_TRUE(canvas->getPolygonsModelSelected().empty());
  // Path "1" is the second row, id 8, which is the canvas's second shape.
  table->get_selection()->select(Gtk::TreePath("1"));
  panel.on_selection_changed();
  EXPECT_EQ(canvas->getPolygonsModelSelected(), std::vector<baseShape*>{canvas->getPolygonsNew()[1]});
}

// ---------------------------------------------------------------- refusals and failures

// The user is told why the picture cannot be read: that it does not exist,
// or the system's reason, here for a file of mode 000 that the detector
// reads bound by its mode, as the superuser the tests may run as is not.
TEST_F(ActionsZelvoraTest, APictureTheDetectorCannotReadRefusesDetectionAndClassification) {
  loadClassifiers();
  // A relative path, like gonada.ppm in SetUp, so the copy lands next to the start picture.
  fs::copy_file("gonada.ppm", "unreadable.ppm");
  // perms::none gives mode 000.
  fs::permissions("unreadable.ppm", fs::perms::none);
  const struct {
    const char* picture;
    const char* reason;
  } cases[] = {
      {"missing.png", "the file does not exist"},
      {"unreadable.ppm", "the file cannot be read (Permission denied)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picture);
    // The picture is set first and a new use cases object is made for it; the fixture's object
    // stays as it is.
    controller->setImageProperties(c.picture, 1600, 1200);
    std::unique_ptr<ActionsZelvora> refusing = makeActions();
    canvas->setPolygonsModel({square(1, 0.1, 0.1, 0.2)});
    MessageRecorder recorder;
    refusing->loadClassifier("test");
    Texts messages;
    std::vector<baseShape*> found;
    {
      // Only while `reader` lives are this thread's reads bound by file modes, so the detector and
      // classifier meet the refusal even when tests run as the superuser.
      const ModesBindThisThread reader;
      refusing->runAlgorithm1("", 300, 800, 0, 0);
      refusing->classify(0, 0);
      messages = recorder.take();
      // Runs after the messages were taken, so only its empty result is checked here.
      found = refusing->getPolygonsAlgorithm1("", 300, 800, 0, 0);
    }
    const std::string refusal = std::string("The picture ") + c.picture + " cannot be read: " + c.reason +
                                ". Cells can be neither detected nor classified on it.";
    // The load notice comes first, then one refusal from detection and one from classification,
    // both with the same text.
    EXPECT_EQ(messages, (Texts{kLoadedA, refusal, refusal}));
    ASSERT_EQ(regionsOnCanvas().size(), 1u);
    // The square stays and keeps class 0: classify touched nothing.
    EXPECT_EQ(regionsOnCanvas().front()->getClase(), 0);
    EXPECT_TRUE(found.empty());
  }
}

// A picture whose detection the memory guard refuses (its header claims
// 60000 x 60000 pixels): the user reads the guard's reason, and the shapes
// stay.
TEST_F(ActionsZelvoraTest, APictureTheMemoryGuardRefusesIsRefusedWithTheGuardsReason) {
  loadClassifiers();
  const fs::path picture = temp.work() / "claims.png";
  fs::copy_file(fs::path(UNTRUSTED_PICTURES) / "claims-60000x60000.png", picture);
  controller->setImageProperties(picture.string(), 1600, 1200);
  canvas->setPolygonsModel({square(1, 0.1, 0.1, 0.2)});
  MessageRecorder recorder;
  detect();
  actions->classify(0, 0);
  // The expected reason is asked of the same picture reader with the default decoded limit, so the
  // test follows its wording; the ASSERT below only requires it to name the claimed size.
  const std::string reason =
      ColourPictureRead(picture.string(), ColourPictureRead::Use::analysis, PictureFileCheck::defaultDecodedLimit())
          .refusal();
  ASSERT_NE(reason.find("60000 x 60000"), std::string::npos) << reason;
  // The guard's reason is a full sentence on its own, so the advice follows it after a space.
  const std::string refusal = reason + " Cells can be neither detected nor classified on it.";
  EXPECT_EQ(recorder.take(), (Texts{refusal, refusal}));
  ASSERT_EQ(regionsOnCanvas().size(), 1u);
  // The square keeps id 1: nothing detected replaced it.
  EXPECT_EQ(regionsOnCanvas().front()->getId(), 1);
  EXPECT_EQ(regionsOnCanvas().front()->getClase(), 0);
}

// The cell search of a detector that runs out of memory.
class OutOfMemoryDetector : public regionDetectorEdgesZelvora {
 public:
  void processImage(int) override { throw std::bad_alloc(); }
};

TEST_F(ActionsZelvoraTest, ADetectionThatRunsOutOfMemorySaysSoAndKeepsTheShapes) {
  // The fixture's use cases object is replaced by one built with the throwing detector, which is
  // passed in as its own unique_ptr.
  actions = std::make_unique<ActionsZelvora>(canvas.get(), controller.get(), &lateral, &bottom,
                                             std::make_unique<OutOfMemoryDetector>());
  canvas->setPolygonsModel({square(1, 0.1, 0.1, 0.2)});
  // The id counter must survive a failed detection: it is still 2 afterwards.
  canvas->setIdDraw(2);
  MessageRecorder recorder;
  detect();
  const int min = preferences()->getMinimumDiameter();
  // The smaller-cell pass fails the same way: an empty result and the same message a second time.
  EXPECT_TRUE(actions->getPolygonsAlgorithm1("", min, preferences()->getMaximumDiameter(), 0, 0).empty());
  const std::string message = "There is not enough memory to detect the cells of the picture gonada.ppm.";
  EXPECT_EQ(recorder.take(), (Texts{message, message}));
  ASSERT_EQ(regionsOnCanvas().size(), 1u);
  EXPECT_EQ(regionsOnCanvas().front()->getId(), 1);
  EXPECT_EQ(canvas->getIdDraw(), 2);
}

// A classifier file that is missing or refused is named, with the reason,
// when loading and when classifying without classifiers.
TEST_F(ActionsZelvoraTest, LoadingTellsWhatIsMissing) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::string message;
    std::string refusedFile;  // the species file refused, when one is
    std::string reason;
  };
  // In the file cases this prefix is followed by the refusal built below.
  const std::string notLoaded = "Error loading classifiers of specie A";
  const std::string model = "it is not a readable model (";
  // Covers no settings folder, species index -1 and 57 (the latter past the list), no species
  // folder, and model files that are missing, a folder, unreadable by libsvm, labelled with
  // unknown classes, or a regression model.
  const Case cases[] = {
      {"no settings folder", [this] { fs::remove_all(temp.home() / ".zelvora"); },
       "Config the species to use in the preferences panel.", "", ""},
      {"no species", [this] { preferences()->setProblemActive(-1); }, "There is no species defined in Lumora.", "", ""},
      {"a species index past the list", [this] { preferences()->setProblemActive(57); },
       "There is no species defined in Lumora.", "", ""},
      {"no species folder", [this] { fs::remove_all(speciesFolder()); },
       "There is no trained classifiers. Train first the classifiers", "", ""},
      {"a model file missing", [this] { fs::remove(speciesFolder() / "svm_stages.dat"); }, notLoaded,
       "svm_stages.dat", "the file does not exist"},
      {"a model file that is a folder",
       [this] {
         fs::remove(speciesFolder() / "svm_nucleous.dat");
         fs::create_directory(speciesFolder() / "svm_nucleous.dat");
       },
       notLoaded, "svm_nucleous.dat", "it is not a regular file"},
      {"a model libsvm cannot read",
       [this] { writeFileText(speciesFolder() / "svm_nucleous.dat", "svm_type nonsense\n"); }, notLoaded,
       "svm_nucleous.dat", model + "unknown svm_type nonsense)"},
      // Models that libsvm reads, but whose answers name no nucleus or stage.
      {"a nucleus model labelled 5 and 9",
       [this] { replaceInSpeciesFile("svm_nucleous.dat", "label 0 1", "label 5 9"); }, notLoaded, "svm_nucleous.dat",
       model + "label 5 is no class of this classifier, which knows 0, 1)"},
      {"a regression model of the nucleus",
       [this] { replaceInSpeciesFile("svm_nucleous.dat", "svm_type c_svc", "svm_type epsilon_svr"); }, notLoaded,
       "svm_nucleous.dat",
       model + "svm_type epsilon_svr does not classify, and this classifier needs a classification model)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case rebuilds the whole fixture from fresh defaults, so one case's damage never reaches
    // the next; the temporary home itself is kept.
    TearDown();
    fs::remove_all(temp.home() / ".zelvora");
    SetUp();
    c.prepare();
    // A square to show that a refused classify leaves class 0 and type 0.
    canvas->setPolygonsModel({square(1, 0.3, 0.3, 0.2)});
    MessageRecorder recorder;
    actions->loadClassifier("test");
    EXPECT_FALSE(actions->isClassifierActive());
    actions->classify(0, 0);
    // Only file cases carry a refusal. For a missing svm_stages.dat the load message reads "Error
    // loading classifiers of specie A. The classifier file <folder>/svm_stages.dat cannot be read:
    // the file does not exist. Maybe you need to train the classifiers".
    const std::string refusal =
        c.refusedFile.empty()
            ? ""
            : ". The classifier file " + (speciesFolder() / c.refusedFile).string() + " cannot be read: " + c.reason;
    const std::string loadMessage =
        c.refusedFile.empty() ? c.message : c.message + refusal + ". Maybe you need to train the classifiers";
    // Classify reuses the same refusal between its own opening and its advice.
    EXPECT_EQ(recorder.take(), (Texts{loadMessage, "There is no classifier loaded" + refusal +
                                                       ". Select an specie and/or train first the classifiers"}));
    EXPECT_EQ(regionsOnCanvas().front()->getClase(), 0);
    EXPECT_EQ(regionsOnCanvas().front()->getType(), 0);
  }
}

// A refusal of the folder as a whole, as a journal that names another file,
// is shown once as a sentence of its own that says what to do, in place of
// the general advice, and the named file is kept.
TEST_F(ActionsZelvoraTest, AJournalNamingAnotherFileIsToldAsOneSentenceAndTheFileKept) {
  // A file outside the species folder that the journal names; loading must leave its content as it
  // was.
  const fs::path thesis = temp.home() / "thesis.txt";
  writeFileText(thesis, "my thesis");
  writeFileText(speciesFolder() / "replacement.journal",
                "replacement journal\ntarget " + thesis.string() +
                    "\nnew thesis.txt.saving-abcdef\nno old file\nend\n");
  MessageRecorder recorder;
  actions->loadClassifier("test");
  EXPECT_FALSE(actions->isClassifierActive());
  // The message names the folder by its canonical path, so the expected text resolves it the same
  // way.
  const std::string folder = fs::canonical(speciesFolder()).string();
  EXPECT_EQ(recorder.take(), (Texts{"Error loading classifiers of specie A. The classifiers of " + folder +
                                    " cannot be loaded: " + folder + " holds a record of a replacement of its "
                                    "files, " + folder + "/replacement.journal, that this program cannot use: it "
                                    "names files that are not the folder's own; training the classifiers of this "
                                    "species replaces it, touching none of the files it names."}));
  EXPECT_EQ(readFileText(thesis), "my thesis");
}

// While another program keeps species A's folder locked, loading and
// Classify give up after a few seconds, saying that another program uses the
// folder and what to do; once the folder is let go, Classify loads the
// species and classifies.
TEST_F(ActionsZelvoraTest, AFolderAnotherProgramKeepsLockedIsToldAndClassifyLoadsItOnceFree) {
  canvas->setPolygonsModel({square(1, 0.3, 0.3, 0.2)});
  // A descriptor of its own conflicts with the loader's lock as another
  // process's would.
  const int holder = open((speciesFolder() / FolderLock::fileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  MessageRecorder recorder;
  actions->loadClassifier("test");
  EXPECT_FALSE(actions->isClassifierActive());
  // Classify runs while the lock is still held, so its reload fails too.
  actions->classify(0, 0);
  // Closing the only descriptor releases the flock.
  close(holder);
  const std::string folder = speciesFolder().string();
  const std::string inUse = "The classifiers of " + folder + " cannot be loaded: another program is using " + folder +
                            "; close that program or wait until it has finished with it, then try again.";
  // Classify loads the species again, which tells its own refusal first.
  EXPECT_EQ(recorder.take(), (Texts{"Error loading classifiers of specie A. " + inUse,
                                    "Error loading classifiers of specie A. " + inUse,
                                    "There is no classifier loaded. " + inUse}));
  EXPECT_EQ(regionsOnCanvas().front()->getClase(), 0);

  // With the lock gone, classify loads species A, reports only that, and classifies.
  actions->classify(0, 0);
  EXPECT_EQ(recorder.take(), Texts{kLoadedA});
  EXPECT_GE(regionsOnCanvas().front()->getClase(), 1);
}

// Where the file system offers no locks, the species folder is used without
// one, and the window says so once a run, after the first load's message,
// not at every load.
TEST_F(ActionsZelvoraTest, AFolderUsedWithoutALockIsToldOnceARun) {
  // The hook stays in force only for the two loads and is cleared before anything else runs.
  onFileSystemCall = lockWithoutLockService;
  MessageRecorder recorder;
  actions->loadClassifier("test");
  actions->loadClassifier("test");
  onFileSystemCall = nullptr;
  // The lock notice follows the first load's message and is not repeated after the second load.
  EXPECT_EQ(recorder.take(), (Texts{kLoadedA,
                                    speciesFolder().string() + " is used without a lock, as its file system offers "
                                                               "none: two programs must not change it at once.",
                                    kLoadedA}));
}

TEST_F(ActionsZelvoraTest, ClassifyingAfterTheSpeciesChangedLoadsTheActiveSpeciesFirst) {
  loadClassifiers();
  canvas->setPolygonsModel({square(1, 0.3, 0.3, 0.2)});
  // The second species is renamed and made active; the message expected below is the one for a
  // species with no trained classifiers.
  preferences()->getProblemNames()[1] = "Bass";
  preferences()->setProblemActive(1);
  MessageRecorder recorder;
  actions->classify(0, 0);
  EXPECT_EQ(recorder.take(), (Texts{"There is no trained classifiers. Train first the classifiers", kNoClassifier}));
  EXPECT_EQ(regionsOnCanvas().front()->getClase(), 0);

  // Back to species A: its classifiers are loaded again before classifying.
  preferences()->setProblemActive(0);
  actions->classify(0, 0);
  EXPECT_EQ(recorder.take(), Texts{kLoadedA});
  EXPECT_GE(regionsOnCanvas().front()->getClase(), 1);
}

TEST_F(ActionsZelvoraTest, SpeciesPastTheListIsUnknownInTheCsv) {
  // Index 57 lies past the list of species, so the row's species column reads Unknown, followed by
  // id 1.
  preferences()->setProblemActive(57);
  canvas->setPolygonsModel({square(1, 0.3, 0.3, 0.2)});
  const fs::path csv = temp.work() / "results.csv";
  actions->saveCSV(csv.string());
  const std::vector<std::string> lines = linesOf(readFileText(csv));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[1].find(";Unknown;1;"), std::string::npos) << lines[1];
}

TEST_F(ActionsZelvoraTest, ACsvThatCannotBeWrittenIsReported) {
  MessageRecorder recorder;
  // The parent folder does not exist, so the file cannot be created.
  const std::string file = (temp.work() / "no-such-folder" / "results.csv").string();
  actions->saveCSV(file);
  PreferencesSample* sample = controller->getModel()->getPreferencesSample();
  sample->setCSVFile(file);
  // Nothing is written, so the file that cannot be read is not told of.
  std::vector<std::string> files{(temp.work() / "missing.xml").string()};
  sample->setImagesFiles(files);
  actions->saveCSVSample(sample);
  const std::string message = "The results could not be written to " + file + ".";
  // One identical message from each of the two saves.
  EXPECT_EQ(recorder.take(), (Texts{message, message}));
}

TEST_F(ActionsZelvoraTest, ACsvTargetInTheWayKeepsTheOldFileAndIsReported) {
  canvas->setPolygonsModel({square(1, 0.3, 0.3, 0.2)});
  const fs::path csv = temp.work() / "results.csv";
  PreferencesSample* sample = controller->getModel()->getPreferencesSample();
  sample->setCSVFile(csv.string());
  // Both saves run against every obstacle.
  const std::pair<const char*, std::function<void()>> saves[] = {
      {"results", [&] { actions->saveCSV(csv.string()); }},
      {"sample", [&] { actions->saveCSVSample(sample); }},
  };
  MessageRecorder recorder;
  for (const auto& [what, save] : saves)
    for (const SaveObstacle& obstacle : saveObstacles()) {
      // The old content is rewritten each round, so each check sees it fresh.
      writeFileText(csv, "old results");
      {
        // The obstacle is lifted when `inForce` leaves the block, right after the save.
        const auto inForce = obstacle.place(csv);
        save();
      }
      EXPECT_EQ(recorder.take(), Texts{"The results could not be written to " + csv.string() + "."})
          << what << " " << obstacle.name;
      EXPECT_TRUE(untouched(csv, "old results")) << what << " " << obstacle.name;
      // No temporary file may be left in the work folder by a save that failed.
      EXPECT_TRUE(temporariesLeftIn(temp.work()).empty()) << what << " " << obstacle.name;
      fs::remove_all(csv);
    }
}

// ---------------------------------------------------------------- sample CSV

TEST_F(ActionsZelvoraTest, SampleCsvGathersTheRowsOfEveryAnnotationFile) {
  // Writes through a separate model with the given picture name and a 1024 x 1024 size. The lambda
  // frees the shapes after writing, and a failed ASSERT leaves only the lambda.
  const auto writeAnnotation = [&](const fs::path& file, const std::string& picture, std::vector<baseShape*> shapes) {
    Model::ModelFachade writer;
    writer.setImageProperties(picture, 1024, 1024);
    ASSERT_TRUE(writer.writePolygons(file.string(), shapes));
    for (baseShape* shape : shapes) delete shape;
  };
  const fs::path three = temp.work() / "three.xml", none = temp.work() / "none.xml",
                 broken = temp.work() / "broken.xml";
  // Sides of 0.125 on a 1024-pixel picture are 128 pixels, giving an area of 128 x 128 = 16384, as
  // checked below; the image area is 1024 x 1024 = 1048576.
  writeAnnotation(three, "C:/img/three.png",
                  {square(1, 0.125, 0.125, 0.125), square(2, 0.5, 0.5, 0.125), square(4, 0.75, 0.25, 0.125)});
  writeAnnotation(none, "C:/img/none.png", {});
  // An XML document that stops inside a tag.
  writeFileText(broken, "<Polygons><Image");
  const fs::path truncated = temp.work() / "truncated.xml", missing = temp.work() / "missing.xml";
  const std::string whole = readFileText(three);
  // The first half of a valid annotation, cut mid-document.
  writeFileText(truncated, whole.substr(0, whole.size() / 2));
  // The current settings' calibration does not reach the files' rows.
  preferences()->setCalibration(0.5);

  PreferencesSample* sample = controller->getModel()->getPreferencesSample();
  const fs::path csv = temp.work() / "sample.csv";
  sample->setCSVFile(csv.string());
  // Three is listed twice, so its three rows appear twice: 6 rows plus the header make 7 lines.
  // The message lists only broken, truncated and missing.
  std::vector<std::string> files{three.string(), "", none.string(), broken.string(), truncated.string(),
                                 missing.string(), three.string()};
  sample->setImagesFiles(files);
  // Each message, and the CSV's lines when it showed.
  std::vector<std::pair<std::string, std::size_t>> told;
  {
    // Polls for a visible message box, records its secondary text together with the CSV's line
    // count at that moment, then answers OK.
    DialogAnswerer answerer(
        [&] {
          if (auto* box = DialogAnswerer::visible<Gtk::MessageDialog>()) {
            told.emplace_back(box->property_secondary_text().get_value(), linesOf(readFileText(csv)).size());
            box->response(Gtk::RESPONSE_OK);
          }
          return true;
        },
        [] {});
    actions->saveCSVSample(sample);
  }

  const std::vector<std::string> lines = linesOf(readFileText(csv));
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "Image;image area;Calibration;Species;ID;Diameter;Area;Stage;Visible nuclous; Count; Measure");
  // The calibration is 1 despite setCalibration(0.5): each row keeps its file's own values.
  const std::string head = "C:/img/three.png;1048576.000000000000;1.000000000000;A;";
  // The first square's row: area 16384, then the stage and the three flags.
  EXPECT_NE(lines[1].find(";16384.000000000000;Without stage;No;Yes;No;"), std::string::npos) << lines[1];
  for (int i : {1, 2, 3, 4, 5, 6}) EXPECT_EQ(lines[i].rfind(head, 0), 0u) << lines[i];

  // One message, once the file is written, names each file left out and why.
  ASSERT_EQ(told.size(), 1u);
  // Seven lines were already on disk when the message showed, so the file is written before the
  // user is told.
  EXPECT_EQ(told[0].second, 7u);
  const std::vector<std::string> message = linesOf(told[0].first);
  ASSERT_EQ(message.size(), 4u) << told[0].first;
  EXPECT_EQ(message[0],
            "The sample CSV " + csv.string() + " was written without the annotation files that could not be read:");
  // The broken and truncated files are each named and followed by some reason; the exact text is
  // not pinned.
  for (const auto& [line, file] : {std::pair{1, broken}, {2, truncated}}) {
    const std::string named = file.string() + ": ";
    EXPECT_EQ(message[line].rfind(named, 0), 0u) << message[line];
    EXPECT_GT(message[line].size(), named.size() + 1) << "no reason: " << message[line];
  }
  EXPECT_EQ(message[3], missing.string() + ": the file does not exist.");

  // Every file read: no message.
  files = {three.string(), none.string()};
  sample->setImagesFiles(files);
  MessageRecorder recorder;
  actions->saveCSVSample(sample);
  // Three rows from `three`, none from the empty file, plus the header: 4 lines.
  EXPECT_EQ(linesOf(readFileText(csv)).size(), 4u);
  EXPECT_TRUE(recorder.take().empty());
}

// ---------------------------------------------------------------- training

class ActionsZelvoraTrainingTest : public ActionsZelvoraTest {
 protected:
  // Paints `count` annotated pictures into a folder of their own; returns
  // their paths.
  std::vector<std::string> paintPictures(int count) {
    folder = temp.work() / "training";
    fs::create_directories(folder);
    // The set writes each picture and its annotation into `folder`, using the current diameter
    // limits.
    defaultspecies::AnnotatedTrainingSet set(folder.string(), preferences()->getMinimumDiameter(),
                                             preferences()->getMaximumDiameter());
    // A fixed seed, and one painter whose paint() is called once per picture.
    defaultspecies::OocytePainter painter(77);
    std::vector<std::string> pictures;
    for (int i = 0; i < count; ++i) {
      const std::string name = "section" + std::to_string(i);
      EXPECT_TRUE(set.add(painter.paint(), name));
      // The set saves each picture as <name>.png; the annotation section<i>.xml is used by later
      // tests.
      pictures.push_back((folder / (name + ".png")).string());
    }
    return pictures;
  }

  fs::path folder;
};

// Every training shows this notice first, even an empty one.
const char* const kTrainingWarning =
    "This training process need various minutes.  In the meantime, do not work with the program and wait the "
    "signal of the process finished.";

TEST_F(ActionsZelvoraTrainingTest, TrainsLoadsAndClassifiesWithTheNewModels) {
  const std::vector<std::string> pictures = paintPictures(7);
  // The shipped stage model is kept, to prove that training rewrote it.
  const std::string shipped = readFileText(speciesFolder() / "svm_stages.dat");
  MessageRecorder recorder;
  // The same folder is given for both annotations and pictures; the last argument is 0.
  actions->trainClassifier(pictures, folder.string(), folder.string(), 0);
  EXPECT_EQ(recorder.take(), (Texts{kTrainingWarning, "Configuration of classifier has been loaded"}));
  EXPECT_TRUE(actions->isClassifierActive());
  EXPECT_NE(readFileText(speciesFolder() / "svm_stages.dat"), shipped);

  // The detector is back on the open picture: detection finds its cells.
  detect();
  EXPECT_EQ(regionsOnCanvas().size(), defaultspecies::OocytePainter(1).paint().oocytes.size());
  actions->classify(0, 0);
  // The new classifier is active, so classifying shows no message.
  EXPECT_TRUE(recorder.take().empty());
  for (regionShape* region : regionsOnCanvas()) EXPECT_GE(region->getClase(), 1);

  // The stage model written agrees with libsvm's own predictor on the
  // training pictures' patterns.
  if (std::string(SVM_PREDICT_PROGRAM).empty()) GTEST_SKIP() << "svm-predict not installed";
  std::vector<float> media, desv;
  const fs::path model = speciesFolder() / OpticalClassifierZelvora::stageModelFile;
  // Reads the 25 feature means and deviations stored beside the stage model.
  OpticalClassifier::le_media_desv(
      (speciesFolder() / OpticalClassifier::normalisationFileFor(OpticalClassifierZelvora::stageModelFile)).string(),
      media, desv);
  ASSERT_EQ(media.size(), 25u);
  svm_model* svm = OpticalClassifier::crea_svm(model.string());
  ASSERT_NE(svm, nullptr);
  // A second set is painted from seed 77 with diameters 200 and 800, to rebuild the training
  // patterns; its folder exists before add().
  defaultspecies::AnnotatedTrainingSet again((temp.work() / "again").string(), 200, 800);
  fs::create_directories(temp.work() / "again");
  defaultspecies::OocytePainter painter(77);
  ASSERT_TRUE(again.add(painter.paint(), "check"));
  std::string reference;
  std::vector<int> ours;
  for (int stage = 1; stage <= 3; ++stage)
    for (const std::vector<float>& x : again.stage(stage)) {
      std::vector<double> values;
      // Each feature x becomes (x - mean) / deviation, and stays raw when the deviation is 0; e.g.
      // x 5, mean 3, deviation 2 gives 1. The 0 label in each line is a placeholder for the
      // predictor.
      for (int j = 0; j < 25; ++j) values.push_back(desv[j] != 0 ? (x[j] - media[j]) / desv[j] : x[j]);
      reference += fixtures::libsvmLine(0, values);
      // saida_svm is given the raw pattern with the means and deviations.
      ours.push_back(OpticalClassifier::saida_svm(svm, x, media, desv));
    }
  // The model is freed before the external predictor runs on the same file.
  svm_free_and_destroy_model(&svm);
  ASSERT_FALSE(ours.empty());
  const fs::path input = temp.work() / "patterns.txt", output = temp.work() / "predicted.txt";
  writeFileText(input, reference);
  ASSERT_TRUE(fixtures::run(std::string(SVM_PREDICT_PROGRAM) + " -q " + input.string() + " " + model.string() + " " +
                            output.string()));
  std::ifstream predicted(output);
  // Each output line is read as a double and truncated to an int label, matched with ours in the
  // same order.
  for (int label : ours) {
    double theirs = -99;
    ASSERT_TRUE(predicted >> theirs);
    EXPECT_EQ(static_cast<int>(theirs), label);
  }
}

// Annotated pictures that cannot be read train nothing, and the open picture
// is still the one detection works on.
TEST_F(ActionsZelvoraTrainingTest, PicturesThatCannotBeReadLeaveDetectionOnTheOpenPicture) {
  // Cells are counted on the open picture before training, to compare afterwards.
  detect();
  const std::size_t cells = regionsOnCanvas().size();
  ASSERT_GT(cells, 0u);
  const std::vector<std::string> pictures = paintPictures(2);
  // Pictures are overwritten with text while their annotations stay, so every picture is refused.
  for (const std::string& picture : pictures) std::ofstream(picture, std::ios::trunc) << "not a picture";
  MessageRecorder recorder;
  actions->trainClassifier(pictures, folder.string(), folder.string(), 0);
  // The training's messages are discarded; only the later detection's messages are checked.
  recorder.take();
  // Saved, so that detecting again asks nothing.
  actions->recordShapesAsSaved();
  detect();
  EXPECT_TRUE(recorder.take().empty());
  // The same number of cells: the detector is working on the open picture again.
  EXPECT_EQ(regionsOnCanvas().size(), cells);
}

// A pipe among the pictures chosen would keep the training waiting for a
// writer for ever: it is left out at once, and the user is told.
TEST_F(ActionsZelvoraTrainingTest, APictureThatIsAPipeIsLeftOutAtOnceWithAMessage) {
  const std::vector<std::string> pictures = paintPictures(2);
  // The painted picture is removed, so a pipe can take its path.
  fs::remove(pictures.front());
  const WatchedPipe pipe(pictures.front());
  MessageRecorder recorder;
  actions->trainClassifier(pictures, folder.string(), folder.string(), 0);
  const Texts messages = recorder.take();
  ASSERT_GE(messages.size(), 2u);
  // Named, with the read's refusal, in the list of pictures left out that
  // ends the training.
  const std::string refusal = PictureFileCheck::notRegularMessage(pictures.front());
  EXPECT_EQ(messages.back(), "This picture was left out of the training:\n" + pictures.front() + ": " + refusal);
  // The count the pipe keeps must still be 0 when training returns.
  EXPECT_EQ(pipe.readersLetGo(), 0);
}

// A picture whose annotation file or whose own file cannot be read is left
// out of the training with the system's reason: here files of mode 000,
// which the training reads bound by their modes, as the superuser the
// tests may run as is not.
TEST_F(ActionsZelvoraTrainingTest, APictureLeftOutForAFileThatCannotBeReadIsToldWhy) {
  const std::string denied = "the file cannot be read (Permission denied)";
  const std::vector<std::string> pictures = paintPictures(2);
  const std::string annotation = (folder / "section0.xml").string();
  const struct {
    std::string unreadable;
    std::string picture;
    std::string why;
  } cases[] = {
      {annotation, pictures[0], "its annotation file " + annotation + " cannot be read: " + denied},
      {pictures[1], pictures[1], "The picture " + pictures[1] + " cannot be read: " + denied},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unreadable);
    // Mode 000 on the annotation in the first case, on the picture in the second. Each case trains
    // a single picture, so the first case's unreadable annotation does not affect the second.
    fs::permissions(c.unreadable, fs::perms::none);
    MessageRecorder recorder;
    {
      const ModesBindThisThread reader;
      actions->trainClassifier({c.picture}, folder.string(), folder.string(), 0);
    }
    const Texts messages = recorder.take();
    ASSERT_FALSE(messages.empty());
    // The reason ends the message with a full stop; an annotation refusal starts in lower case,
    // while a picture refusal starts with "The picture".
    EXPECT_EQ(messages.back(), "This picture was left out of the training:\n" + c.picture + ": " + c.why + ".");
  }
}

TEST_F(ActionsZelvoraTrainingTest, ATrainingThatCannotBeWrittenKeepsTheSpeciesAndSaysSo) {
  const std::vector<std::string> pictures = paintPictures(7);
  loadClassifiers();
  std::map<fs::path, std::string> before;
  // Snapshots the name and content of every file in the species folder.
  for (const auto& entry : fs::directory_iterator(speciesFolder())) before[entry.path()] = readFileText(entry.path());
  const fs::path stages = speciesFolder() / OpticalClassifierZelvora::stageModelFile;
  // A read-only stage model makes writing the trained classifiers fail.
  ASSERT_EQ(chmod(stages.c_str(), 0444), 0);

  MessageRecorder recorder;
  actions->trainClassifier(pictures, folder.string(), folder.string(), 0);
  EXPECT_EQ(recorder.take(), (Texts{kTrainingWarning, "The classifiers could not be trained into " +
                                                          speciesFolder().string() + ": " + stages.string() +
                                                          " cannot be written. The classifiers there are unchanged."}));
  std::map<fs::path, std::string> after;
  for (const auto& entry : fs::directory_iterator(speciesFolder())) after[entry.path()] = readFileText(entry.path());
  // Map equality also compares the keys, so no file may be added, removed or changed.
  EXPECT_EQ(after, before);

  // The classifier loaded before still classifies.
  detect();
  actions->classify(0, 0);
  EXPECT_TRUE(recorder.take().empty());
  for (regionShape* region : regionsOnCanvas()) EXPECT_GE(region->getClase(), 1);
}

TEST_F(ActionsZelvoraTrainingTest, TooFewCellsAreReportedAndNothingIsCalledLoaded) {
  const std::vector<std::string> pictures = paintPictures(1);
  MessageRecorder recorder;
  // A single picture gives fewer than 8 cells of some stage, so the stage classifier cannot be
  // trained.
  actions->trainClassifier(pictures, folder.string(), folder.string(), 0);
  const Texts messages = recorder.take();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.front(), kTrainingWarning);
  EXPECT_EQ(messages.back(),
            "The classifier to discriminate stage can not be trained due to there is less than 8 cells of each stage");
  // No message may claim that anything was loaded.
  for (const std::string& message : messages) EXPECT_EQ(message.find("has been loaded"), std::string::npos);
}

// A training that stops before it trains, here for want of a species, still
// names the pictures it left out.
TEST_F(ActionsZelvoraTrainingTest, ATrainingThatStopsEarlyStillNamesThePicturesItLeftOut) {
  const std::vector<std::string> pictures = paintPictures(2);
  // The second picture loses its annotation, so it is left out.
  fs::remove(folder / "section1.xml");
  preferences()->setProblemActive(-1);
  MessageRecorder recorder;
  // The species index is -1 both in the preferences and as the last argument.
  actions->trainClassifier(pictures, folder.string(), folder.string(), -1);
  EXPECT_EQ(recorder.take(), (Texts{kTrainingWarning, "There is no species defined in Lumora.",
                                    "This picture was left out of the training:\n" + pictures[1] +
                                        ": its annotation file " + (folder / "section1.xml").string() +
                                        " does not exist."}));
}

// Run on a screen 768 pixels high: a message naming hundreds of files with
// long paths shows with its OK button on the screen, for the sample CSV's
// files and for a training's pictures.
class ActionsZelvoraSmallScreenTest : public ActionsZelvoraTest {
 protected:
  // What a message box showed once it was on the screen, in screen pixels.
  struct Shown {
    // Secondary text as shown; the rest are screen y values of the box's top and bottom edges and
    // of the OK button's bottom edge.
    std::string text;
    int top = 0;
    int bottom = 0;
    int okBottom = 0;
  };

  // Runs `operation`, answering each message box once it is mapped.
  std::vector<Shown> boxesOf(const std::function<void()>& operation) {
    std::vector<Shown> shown;
    DialogAnswerer answerer(
        [&] {
          auto* box = DialogAnswerer::visible<Gtk::MessageDialog>();
          // Boxes that are not yet mapped are passed over until a later poll.
          if (box == nullptr || !box->get_mapped()) return true;
          Gtk::Widget* ok = box->get_widget_for_response(Gtk::RESPONSE_OK);
          int x = 0, y = 0, okX = 0, okY = 0;
          // The window's screen origin plus OK's offset within the box give OK's bottom on screen:
          // y + okY + its height.
          box->get_window()->get_origin(x, y);
          EXPECT_TRUE(ok->translate_coordinates(*box, 0, 0, okX, okY));
          shown.push_back({box->property_secondary_text().get_value(), y, y + box->get_allocated_height(),
                           y + okY + ok->get_allocated_height()});
          box->response(Gtk::RESPONSE_OK);
          return true;
        },
        [] {});
    operation();
    return shown;
  }

  // 300 paths of over 300 characters, each ending in `stem`, its number and
  // `extension`.
  std::vector<std::string> longPaths(const std::string& stem, const std::string& extension) const {
    fs::path deep = temp.work() / "a folder with a rather long name";
    // Seven numbered nested folders under a long-named one push every path past 300 characters.
    for (int i = 0; i < 7; ++i) deep /= "nested-folder-of-the-sections-of-" + std::to_string(2020 + i);
    std::vector<std::string> paths;
    for (int i = 0; i < 300; ++i) paths.push_back((deep / (stem + std::to_string(i) + extension)).string());
    return paths;
  }

  static void expectOnScreen(const std::vector<Shown>& shown) {
    const int screenHeight = Gdk::Screen::get_default()->get_height();
    // Stops the test on any other screen height, since every bound below is 768.
    ASSERT_EQ(screenHeight, 768) << "to be run on a screen 768 pixels high";
    for (const Shown& box : shown) {
      SCOPED_TRACE(box.text.substr(0, 200));
      EXPECT_GE(box.top, 0);
      EXPECT_LE(box.bottom, screenHeight);
      EXPECT_LE(box.okBottom, screenHeight);
    }
  }
};

TEST_F(ActionsZelvoraSmallScreenTest, MessagesNamingHundredsOfFilesFitTheScreen) {
  PreferencesSample* sample = controller->getModel()->getPreferencesSample();
  const fs::path csv = temp.work() / "sample.csv";
  sample->setCSVFile(csv.string());
  // Also names that end in many line breaks.
  for (const std::string& stem : {std::string("section-"), "section" + std::string(20, '\n') + "-"}) {
    SCOPED_TRACE(stem);
    std::vector<std::string> files = longPaths(stem, ".xml");
    sample->setImagesFiles(files);
    const std::vector<Shown> exported = boxesOf([&] { actions->saveCSVSample(sample); });
    ASSERT_EQ(exported.size(), 1u);
    expectOnScreen(exported);
    // 300 files are left out; the box names 5 and points to standard output for the other 295.
    EXPECT_NE(exported[0].text.find("and 295 more; the whole list is on standard output."), std::string::npos)
        << exported[0].text;
  }

  const std::vector<std::string> pictures = longPaths("picture-", ".png");
  const std::vector<Shown> trained = boxesOf([&] {
    // Neither folder exists, so all 300 pictures are left out and named in one final message.
    actions->trainClassifier(pictures, (temp.work() / "xml").string(), (temp.work() / "img").string(), 0);
  });
  ASSERT_FALSE(trained.empty());
  expectOnScreen(trained);
  EXPECT_EQ(trained.back().text.rfind("300 pictures were left out of the training:", 0), 0u) << trained.back().text;
}

TEST_F(ActionsZelvoraTrainingTest, AnEmptyListOnlyWarns) {
  MessageRecorder recorder;
  // An empty list produces only the training warning: nothing else is said.
  actions->trainClassifier({}, "/xml", "/img", 0);
  EXPECT_EQ(recorder.take(), Texts{kTrainingWarning});
}

}  // namespace
