/*
 * Drives the started program through its menus with scripted steps and checks what they leave in
 * files, widgets and messages. Each test builds a list of steps (looks that run code inside the
 * program, menu choices, chooser and question answers, and waits) and hands it to run; results are
 * caught in locals captured by reference and checked once run returns. MenuTest gives each test
 * its own xml and csv folders under the temporary home, and useTestFolders points the program's
 * model at them. Annotation fixtures are built from square regions, and the settings folder is
 * where the reset and training tests look for preferences and species files.
 */
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "AnnotatedTrainingSet.h"
#include "ControllerFachade.h"
#include "FileText.h"
#include "Menu.h"
#include "ModelFachade.h"
#include "OocytePainter.h"
#include "ScriptedUser.h"
#include "ScrollImage.h"
#include "StartedProgramTest.h"
#include "UnsavedWorkQuestion.h"
#include "WidgetById.h"
#include "regionShape.h"

namespace {

namespace fs = std::filesystem;
using Step = ScriptedUser::Step;
// A pointer to the static member, so steps can be written as look(...) beside choose(...) and the
// other steps.
constexpr auto look = &ScriptedUser::look;

// Corners go round from (x0, y0): square(1, 0.1, 0.2, 0.1) gives (0.1, 0.2), (0.2, 0.2), (0.2,
// 0.3), (0.1, 0.3). The region is allocated with new and handed to the caller.
regionShape* square(int id, double x0, double y0, double side) {
  auto* region = new regionShape(id, true, false, false, true, 0, 1, 1);
  region->addLinePoint(x0, y0);
  region->addLinePoint(x0 + side, y0);
  region->addLinePoint(x0 + side, y0 + side);
  region->addLinePoint(x0, y0 + side);
  return region;
}

// Lumora started from a copy of its run folder, with folders of the test's own.
class MenuTest : public StartedProgramTest {
 protected:
  MenuTest() : StartedProgramTest(LUMORA_RUN_DIR, "lumora") {}

  void SetUp() override {
    StartedProgramTest::SetUp();
    // The folders must exist before a chooser is told to open in them; create_directories also
    // makes missing parents and leaves existing folders alone.
    for (const fs::path& folder : {xml, csv}) fs::create_directories(folder);
  }

  // Settings of the running program: folders of the test's own.
  Step useTestFolders() {
    // Runs as a step inside the program, so the save choosers opened by later steps propose these
    // folders rather than the program's own.
    return look([this] {
      Model::ModelFachade* model = controller->getModel();
      model->set_xml_folder(xml.string());
      model->set_csv_folder(csv.string());
    });
  }

  // Records the name and folder that the save chooser titled `title` proposes.
  Step proposal(const std::string& title, std::string& name, std::string& folder) {
    // Returns false until a chooser with this title is visible and has read its folder, and true
    // once name and folder are recorded; name and folder are captured by reference, so they must
    // outlive run.
    return [title, &name, &folder] {
      auto* chooser = dynamic_cast<Gtk::FileChooserDialog*>(ScriptedUser::visibleWindow(title));
      if (chooser == nullptr || chooser->get_current_folder().empty()) return false;
      name = chooser->get_current_name();
      folder = chooser->get_current_folder();
      return true;
    };
  }

  // An annotation file of the start picture's size with `count` regions.
  static void writeAnnotation(const fs::path& file, int count) {
    std::vector<baseShape*> shapes;
    // Regions get ids 1 to count and start at x0 = 0.1, 0.3, 0.5, ..., each 0.1 wide, so with
    // count 3 they span 0.1 to 0.6 without overlapping.
    for (int i = 0; i < count; ++i) shapes.push_back(square(i + 1, 0.1 + 0.2 * i, 0.2, 0.1));
    // Every file names the same picture and size, which is why batch rows are expected to begin
    // with "C:/img/section.png;".
    StartedProgramTest::writeAnnotation(file, "C:/img/section.png", 1600, 1200, shapes);
  }

  const fs::path xml = temp.home() / "xml";
  const fs::path csv = temp.home() / "csv";
  // Settings folder of the running program: the tests read preferences.xml and the species folder
  // A from it.
  const fs::path settings = temp.home() / ".zelvora";
};

TEST_F(MenuTest, ItemsHiddenAtStartAndEveryOtherItemRunsAnAction) {
  std::vector<std::string> hidden;
  std::vector<std::string> withoutAction;
  run({look([&] {
         for (const char* id : {"openImage",
                                "openImageXML",
                                "openXML",
                                "saveXML",
                                "exportCSV",
                                "preferences",
                                "resetPreferences",
                                "draw",
                                "exit",
                                "undoMenu",
                                "redoMenu",
                                "fitImageMenu",
                                "originalSizeMenu",
                                "processingPanel",
                                "resultsTable",
                                "XML files",
                                "menuProcessingImages",
                                "Classify",
                                "trainClassifier",
                                "userManual",
                                "aboutUs"}) {
           // Items are looked up by id in the main window; a missing id fails the test at once
           // with that id.
           auto* item = findById<Gtk::MenuItem>(mainWindow(), id);
           ASSERT_NE(item, nullptr) << id;
           if (!item->get_visible()) hidden.push_back(id);
           // An item whose action is missing or disabled cannot be chosen.
           if (!item->get_sensitive() || !gtk_widget_is_sensitive(GTK_WIDGET(item->gobj())))
             withoutAction.push_back(id);
         }
       }),
       choose("exit")});
  // The hidden list keeps the order of the id list above, so the expected order must follow it
  // too.
  EXPECT_EQ(hidden, (std::vector<std::string>{"undoMenu", "redoMenu", "resultsTable", "menuProcessingImages"}));
  // The streamed message is built only when the expectation fails, so front() is only read when
  // the list is not empty.
  EXPECT_TRUE(withoutAction.empty()) << withoutAction.front();
}

TEST_F(MenuTest, AnnotationAndResultsGoThroughTheSaveChoosersUnderThePicturesName) {
  writeAnnotation(xml / "fixture.xml", 2);
  std::string xmlName, xmlFolder, csvName, csvFolder;
  std::size_t shapesShown = 0;
  // Cancelling both choosers first lets the test check their proposals; the open, save and export
  // that follow each wait for the chooser or the written file before the next step.
  const int status =
      run({useTestFolders(),
           // Before any picture is opened the choosers propose the start
           // picture's name; cancelling writes nothing.
           choose("saveXML"), proposal("Please choose a XML file", xmlName, xmlFolder),
           ScriptedUser::answerChooser("Please choose a XML file", {}, Gtk::RESPONSE_CANCEL), choose("exportCSV"),
           proposal("Please choose a CSV file", csvName, csvFolder),
           ScriptedUser::answerChooser("Please choose a CSV file", {}, Gtk::RESPONSE_CANCEL), choose("openXML"),
           ScriptedUser::answerChooser("Please choose a file", {(xml / "fixture.xml").string()}),
           look([&] { shapesShown = canvas()->getPolygonsNew().size(); }), choose("saveXML"),
           ScriptedUser::answerChooser("Please choose a XML file", {(xml / "saved.xml").string()}),
           ScriptedUser::waitFor([&] { return fs::exists(xml / "saved.xml"); }), choose("exportCSV"),
           ScriptedUser::answerChooser("Please choose a CSV file", {(csv / "results.csv").string()}),
           ScriptedUser::waitFor([&] { return fs::exists(csv / "results.csv"); }), choose("exit")});
  EXPECT_EQ(status, 0);
  EXPECT_EQ(shapesShown, 2u);
  // No picture has been opened yet, so the name proposed is the start picture's, with the kind's
  // extension.
  EXPECT_EQ(xmlName, "gonada.xml");
  EXPECT_EQ(xmlFolder, xml.string());
  EXPECT_EQ(csvName, "gonada.csv");
  EXPECT_EQ(csvFolder, csv.string());
  // Exactly fixture.xml and saved.xml: the cancelled save must have written nothing into the
  // folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(xml), fs::directory_iterator()), 2);
  // Compares only the offset of the polygon element in both files, so headers before it must match
  // in length but regions after it may differ.
  EXPECT_EQ(readFileText(xml / "saved.xml").find("<Poligonos"), readFileText(xml / "fixture.xml").find("<Poligonos"));
  const std::vector<std::string> rows = linesOf(readFileText(csv / "results.csv"));
  // A header row plus one row per region of the two-region fixture.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].rfind("Image;image area;", 0), 0u) << rows[0];
  // Neither the save nor the export may report a failure in any message.
  for (const std::string& message : messages) EXPECT_EQ(message.find("could not"), std::string::npos) << message;
}

TEST_F(MenuTest, PreferencesOpenFromTheMenuAndTheWindowFollowsTheirApply) {
  bool panelCalibrated = false;
  run({choose("preferences"), ScriptedUser::waitFor([] { return visibleWindowById("windowPreferences") != nullptr; }),
       look([] {
         Gtk::Window* dialog = visibleWindowById("windowPreferences");
         findById<Gtk::CheckButton>(*dialog, "checkboxCalibration")->set_active(true);
         auto* entry = findById<Gtk::Entry>(*dialog, "calibrationEntry");
         // The value is typed with a decimal comma; the check on preferences.xml below expects it
         // stored as 0.5.
         entry->set_text("0,5");
         // Activating the entry makes its handler take the text before Apply is clicked.
         entry->activate();
       }),
       ScriptedUser::click("windowPreferences", "applyButton"),
       ScriptedUser::waitFor([] { return visibleWindowById("windowPreferences") == nullptr; }),
       look([&] { panelCalibrated = findById<Gtk::CheckButton>(mainWindow(), "checkboxCalibration")->get_active(); }),
       choose("exit")});
  EXPECT_TRUE(panelCalibrated);
  EXPECT_NE(readFileText(settings / "preferences.xml").find("0.5"), std::string::npos);
}

TEST_F(MenuTest, ResetAsksFirstThenEmptiesTheSettingsFolderAndTheNextStartMakesSpeciesAAgain) {
  const std::string question =
      "Preferences are reset and quit the program. Every trained species is deleted with them.";
  std::string asked;
  bool keptAfterCancel = false;
  const int status =
      run({choose("resetPreferences"),
           [&] {
             auto* box = DialogAnswerer::visible<Gtk::MessageDialog>();
             if (box == nullptr) return false;
             asked = box->property_secondary_text().get_value();
             box->response(Gtk::RESPONSE_CANCEL);
             return true;
           },
           look([&] { keptAfterCancel = fs::exists(settings / "A" / "svm_stages.dat"); }), choose("resetPreferences"),
           ScriptedUser::answerQuestion("Termination dialog", Gtk::RESPONSE_OK)});
  // The second reset, answered OK, ends the program with status 0.
  EXPECT_EQ(status, 0);
  EXPECT_EQ(asked, question);
  EXPECT_TRUE(keptAfterCancel);
  // The reset empties the settings folder but keeps the folder itself.
  EXPECT_TRUE(fs::is_directory(settings));
  EXPECT_TRUE(fs::is_empty(settings));

  // A second start after the reset must write preferences and species A's three files again.
  run({choose("exit")});
  for (const char* file : {"preferences.xml", "A/med_desv.dat", "A/svm_nucleous.dat", "A/svm_stages.dat"})
    EXPECT_TRUE(fs::is_regular_file(settings / file)) << file;
}

TEST_F(MenuTest, BatchDialogWritesTheSampleCsvOfTheChosenAnnotationFiles) {
  writeAnnotation(xml / "three.xml", 3);
  // A file with no regions adds no rows, so the CSV below has the header and three.xml's three
  // rows.
  writeAnnotation(xml / "none.xml", 0);
  run({useTestFolders(), choose("XML files"), ScriptedUser::click("processSamplesXml", "selectImagesButton"),
       ScriptedUser::answerChooser("Please choose XML files",
                                   {(xml / "none.xml").string(), (xml / "three.xml").string()}),
       ScriptedUser::click("processSamplesXml", "ExportCSV"),
       ScriptedUser::answerChooser("Save CSV as", {(csv / "sample").string()}),
       ScriptedUser::waitFor([&] { return fs::exists(csv / "sample.csv"); }),
       ScriptedUser::click("processSamplesXml", "cancelButton"),
       ScriptedUser::waitFor([] { return visibleWindowById("processSamplesXml") == nullptr; }), choose("exit")});
  const std::vector<std::string> rows = linesOf(readFileText(csv / "sample.csv"));
  ASSERT_EQ(rows.size(), 4u);
  // The header is compared exactly, spaces included.
  EXPECT_EQ(rows[0], "Image;image area;Calibration;Species;ID;Diameter;Area;Stage;Visible nuclous; Count; Measure");
  for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i].rfind("C:/img/section.png;", 0), 0u) << rows[i];
  for (const std::string& message : messages) EXPECT_EQ(message.find("could not"), std::string::npos) << message;
}

// A chosen file that cannot be read has no rows, and the user is told which
// it is and why once the export has written the others' rows.
TEST_F(MenuTest, BatchDialogTellsWhichChosenAnnotationFileCouldNotBeRead) {
  writeAnnotation(xml / "three.xml", 3);
  const std::string whole = readFileText(xml / "three.xml");
  // Cutting the text in half leaves a document the reader refuses as not well formed.
  writeFileText(xml / "truncated.xml", whole.substr(0, whole.size() / 2));
  run({useTestFolders(), choose("XML files"), ScriptedUser::click("processSamplesXml", "selectImagesButton"),
       ScriptedUser::answerChooser("Please choose XML files",
                                   {(xml / "three.xml").string(), (xml / "truncated.xml").string()}),
       ScriptedUser::click("processSamplesXml", "ExportCSV"),
       ScriptedUser::answerChooser("Save CSV as", {(csv / "sample").string()}),
       ScriptedUser::waitFor([&] { return fs::exists(csv / "sample.csv"); }),
       ScriptedUser::click("processSamplesXml", "cancelButton"),
       ScriptedUser::waitFor([] { return visibleWindowById("processSamplesXml") == nullptr; }), choose("exit")});
  // The truncated file adds no rows: the header and three.xml's three rows are still written.
  EXPECT_EQ(linesOf(readFileText(csv / "sample.csv")).size(), 4u);
  std::vector<std::string> aboutTheSample;
  std::copy_if(messages.begin(), messages.end(), std::back_inserter(aboutTheSample),
               [](const std::string& message) { return message.rfind("The sample CSV ", 0) == 0; });
  // Exactly one message about the sample CSV, however many files failed.
  ASSERT_EQ(aboutTheSample.size(), 1u);
  const std::string& told = aboutTheSample[0];
  // The header line, then the file with the reader's reason.
  EXPECT_EQ(told.rfind("The sample CSV " + (csv / "sample.csv").string() +
                           " was written without the annotation files that could not be read:\n" +
                           (xml / "truncated.xml").string() + ": Document not well-formed.",
                       0),
            0u)
      << told;
  // One newline only: the header line and the truncated file's line, with no trailing newline.
  EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
}

TEST_F(MenuTest, TrainingDialogTrainsTheChosenSpeciesAndItsClassifiersClassifyAtOnce) {
  // Annotated pictures of the painter's cells, beside their annotation files.
  const fs::path folder = temp.home() / "training";
  fs::create_directories(folder);
  // Writes each painted picture into the folder with its annotation file beside it.
  defaultspecies::AnnotatedTrainingSet set(folder.string(), 10, 800);
  defaultspecies::OocytePainter painter(77);
  // Seven pictures, section0 to section6, each with its .png and .xml.
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(set.add(painter.paint(), "section" + std::to_string(i)));
  std::vector<std::string> pictures;
  for (int i = 0; i < 7; ++i) pictures.push_back((folder / ("section" + std::to_string(i) + ".png")).string());
  std::string speciesName;
  std::string shipped;
  std::vector<int> classes;
  run({look([&] {
         // Read before training so the stage classifier file can be shown to change afterwards.
         shipped = readFileText(settings / "A" / "svm_stages.dat");
         Model::ModelFachade* model = controller->getModel();
         model->set_image_folder(folder.string());
         model->set_xml_folder(folder.string());
         // The first species in the preferences; the test fails later if there is none.
         speciesName = model->getPreferences()->getProblemNames().at(0);
       }),
       choose("trainClassifier"), ScriptedUser::waitFor([] { return visibleWindowById("TrainClassifier") != nullptr; }),
       look([&] {
         findById<Gtk::ComboBoxText>(*visibleWindowById("TrainClassifier"), "ComboBoxTextSelectSpecies")
             ->set_active_text(speciesName);
       }),
       ScriptedUser::click("TrainClassifier", "selectImagesButton"),
       ScriptedUser::answerChooser("Please choose image files", pictures),
       ScriptedUser::click("TrainClassifier", "OkButton"),
       ScriptedUser::waitFor([] { return visibleWindowById("TrainClassifier") == nullptr; }),
       // The start picture's cells, detected and classified from the menu.
       detectAndClassify(classes),
       // The classes are dropped with the program.
       ScriptedUser::waitFor([&] { return !classes.empty(); }), choose("exit"),
       answerUnsavedQuestion(UnsavedWorkQuestion::discardResponse)});
  ASSERT_FALSE(speciesName.empty());
  EXPECT_NE(std::find(messages.begin(), messages.end(), "Configuration of classifier has been loaded"), messages.end());
  // Training must have rewritten the stage classifier that was shipped with species A.
  EXPECT_NE(readFileText(settings / "A" / "svm_stages.dat"), shipped);
  ASSERT_FALSE(classes.empty());
  // Every detected cell is classified into a class of 1 or more.
  for (int clase : classes) EXPECT_GE(clase, 1);
}

// Pictures whose annotation file is cut short or missing are left out of the
// training, which goes on with the others and ends by naming each with why:
// the reader's reason for a file it cannot read. Where a class is then too
// small, its message counts them among the causes.
TEST_F(MenuTest, TrainingDialogNamesThePicturesItLeavesOutAndWhy) {
  const fs::path folder = temp.home() / "training";
  fs::create_directories(folder);
  defaultspecies::AnnotatedTrainingSet set(folder.string(), 10, 800);
  defaultspecies::OocytePainter painter(77);
  std::vector<std::string> pictures;
  for (int i = 0; i < 7; ++i) {
    ASSERT_TRUE(set.add(painter.paint(), "section" + std::to_string(i)));
    pictures.push_back((folder / ("section" + std::to_string(i) + ".png")).string());
  }
  const auto annotation = [&](int i) { return folder / ("section" + std::to_string(i) + ".xml"); };
  // Cuts the annotation file of section `i` in half; answers the reader's
  // reason to refuse it.
  std::vector<std::string> refusals(7);
  // After halving the file, a separate model reads it to learn the exact refusal the program's
  // reader will give; the shapes it returns are deleted at once.
  const auto cut = [&](int i) {
    const std::string whole = readFileText(annotation(i));
    writeFileText(annotation(i), whole.substr(0, whole.size() / 2));
    Model::ModelFachade reader;
    for (baseShape* shape : reader.readPolygonsXML(annotation(i).string())) delete shape;
    refusals[i] = reader.readRefusalXML();
    EXPECT_FALSE(refusals[i].empty());
  };
  // The line of section `i`, whose annotation file was cut: the start of the
  // reader's reason at least, a reason too long for the message cut short.
  const auto expectCut = [&](const std::string& line, int i) {
    const std::string named = pictures[i] + ": its annotation file " + annotation(i).string() + " cannot be read: ";
    ASSERT_EQ(line.rfind(named, 0), 0u) << line;
    std::string told = line.substr(named.size());
    const std::string ellipsis = "\xE2\x80\xA6";
    const bool cutShort = told.size() >= ellipsis.size() &&
                          told.compare(told.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0;
    // Without the ellipsis or the full stop.
    told.resize(told.size() - (cutShort ? ellipsis.size() : 1));
    // At least as long as "Document not well-formed", so a reason cut down to almost nothing still
    // fails.
    EXPECT_GE(told.size(), std::string("Document not well-formed").size()) << line;
    EXPECT_EQ(refusals[i].rfind(told, 0), 0u) << line;
  };
  // Only section0 is cut before the first training, so it leaves out one picture and trains on
  // six.
  cut(0);
  std::string speciesName;
  const auto train = [&] {
    return std::vector<Step>{
        choose("trainClassifier"),
        ScriptedUser::waitFor([] { return visibleWindowById("TrainClassifier") != nullptr; }),
        look([&] {
          findById<Gtk::ComboBoxText>(*visibleWindowById("TrainClassifier"), "ComboBoxTextSelectSpecies")
              ->set_active_text(speciesName);
        }),
        ScriptedUser::click("TrainClassifier", "selectImagesButton"),
        ScriptedUser::answerChooser("Please choose image files", pictures),
        ScriptedUser::click("TrainClassifier", "OkButton"),
        ScriptedUser::waitFor([] { return visibleWindowById("TrainClassifier") == nullptr; })};
  };
  // The look comes first so the model reads pictures and annotations from the training folder.
  std::vector<Step> steps{look([&] {
    Model::ModelFachade* model = controller->getModel();
    model->set_image_folder(folder.string());
    model->set_xml_folder(folder.string());
    speciesName = model->getPreferences()->getProblemNames().at(0);
  })};
  for (const Step& step : train()) steps.push_back(step);
  // Two more cut, and one missing.
  steps.push_back(look([&] {
    cut(1);
    cut(2);
    fs::remove(annotation(3));
  }));
  for (const Step& step : train()) steps.push_back(step);
  steps.push_back(choose("exit"));
  run(steps);

  // The first training used the six others, and named the one left out
  // last, after the training's own messages.
  const auto loaded = std::find(messages.begin(), messages.end(), "Configuration of classifier has been loaded");
  ASSERT_NE(loaded, messages.end());
  ASSERT_NE(loaded + 1, messages.end());
  // A newline is appended so the message's last line ends like the others before splitting.
  const std::vector<std::string> first = linesOf(loaded[1] + "\n");
  ASSERT_EQ(first.size(), 3u) << loaded[1];
  EXPECT_EQ(first[0], "This picture was left out of the training:");
  expectCut(first[1], 0);
  EXPECT_EQ(first[2], "The whole list is on standard output.");

  // The second left out four: the stage classifier's message counts them
  // among its causes.
  const std::vector<std::string> second(loaded + 2, messages.end());
  ASSERT_FALSE(second.empty());
  const std::vector<std::string> list = linesOf(second.back() + "\n");
  // Header, four pictures and the closing line about standard output.
  ASSERT_EQ(list.size(), 6u) << second.back();
  EXPECT_EQ(list[0], "4 pictures were left out of the training:");
  for (int i = 0; i < 3; ++i) expectCut(list[1 + i], i);
  // The missing file gets its own wording, without a reader's reason.
  EXPECT_EQ(list[4], pictures[3] + ": its annotation file " + annotation(3).string() + " does not exist.");
  EXPECT_NE(std::find(second.begin(), second.end(),
                      "The classifier to discriminate stage can not be trained due to there is less than 8 cells of "
                      "each stage. The pictures left out of the training, named at its end, count among the causes."),
            second.end());
  // The second training must not load a classifier, since the stage classifier could not be
  // trained.
  EXPECT_EQ(std::find(second.begin(), second.end(), "Configuration of classifier has been loaded"), second.end());
}

// The files chosen for a sample CSV stay out of a training: with nothing
// chosen in its own lists, the training dialog trains nothing and says so.
TEST_F(MenuTest, TrainingDialogTrainsNothingOfWhatTheBatchDialogChose) {
  std::vector<std::string> annotations;
  for (int i = 0; i < 7; ++i) {
    const fs::path file = xml / ("section" + std::to_string(i) + ".xml");
    writeAnnotation(file, 3);
    annotations.push_back(file.string());
  }
  // Maps each file name in species A's folder to its contents, so before and after can be compared
  // whole.
  const auto speciesFiles = [this] {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(settings / "A"))
      files[entry.path().filename().string()] = readFileText(entry.path());
    return files;
  };
  std::map<std::string, std::string> before;
  // The placeholder stays if the look never runs, so an empty list below proves the dialog's list
  // was read.
  std::vector<std::string> rows = {"<not looked at>"};
  run({look([&] { before = speciesFiles(); }), useTestFolders(), choose("XML files"),
       ScriptedUser::click("processSamplesXml", "selectImagesButton"),
       ScriptedUser::answerChooser("Please choose XML files", annotations),
       ScriptedUser::click("processSamplesXml", "cancelButton"),
       ScriptedUser::waitFor([] { return visibleWindowById("processSamplesXml") == nullptr; }),
       choose("trainClassifier"), ScriptedUser::waitFor([] { return visibleWindowById("TrainClassifier") != nullptr; }),
       look([&] {
         rows.clear();
         // The first tree view of the training dialog; column 0 of each row holds its text.
         auto* list = ScriptedUser::findWidget<Gtk::TreeView>(visibleWindowById("TrainClassifier"));
         for (const Gtk::TreeRow& row : list->get_model()->children()) {
           Glib::ustring text;
           row.get_value(0, text);
           rows.push_back(text);
         }
       }),
       ScriptedUser::click("TrainClassifier", "OkButton"),
       ScriptedUser::waitFor([] { return visibleWindowById("TrainClassifier") == nullptr; }), choose("exit")});
  // None of the seven annotation files chosen in the batch dialog appears in the training list.
  EXPECT_TRUE(rows.empty());
  const std::string noSpecies = "No species is selected: choose the species to train in the list.";
  EXPECT_NE(std::find(messages.begin(), messages.end(), noSpecies), messages.end());
  // No message may say a training process ran.
  for (const std::string& message : messages) EXPECT_EQ(message.find("training process"), std::string::npos) << message;
  // An empty folder would make the final comparison pass trivially.
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(speciesFiles(), before);
}

}  // namespace
