/*
 * Carries out the main window's use cases for the oocyte program: detecting cell regions on the
 * open picture, classifying them, training the classifiers from annotated pictures, filling the
 * results table and writing results CSV files. Detection runs the edge detector on the open
 * picture, which loadDetectorPicture reads at most once per picture name, and CellRegions filters
 * its outlines before replaceShapes puts them on the canvas. Classification and training share one
 * classifier object whose load state (classifierActive, the refusal text and kind, the species it
 * was loaded for) is recorded by noteClassifierLoaded and checked again by classify before each
 * run.
 */
#include "ActionsZelvora.h"

#include <gtkmm/aboutdialog.h>
#include <gtkmm/paned.h>

#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <sstream>
#include <utility>

#include "AnnotationPath.h"
#include "CellRegions.h"
#include "ControllerFachade.h"
#include "DirTools.h"
#include "FileReplacement.h"
#include "ImageClass.h"
#include "ModelFachade.h"
#include "OpticalClassifierZelvora.h"
#include "PanedBottom.h"
#include "PreferencesSample.h"
#include "ResultRow.h"
#include "ResultsCsv.h"
#include "ScrollImage.h"
#include "TrainingSet.h"
#include "UnreadAnnotations.h"
#include "regionDetectorEdgesZelvora.h"
#include "regionShape.h"

namespace {

// Both messages are joined by withLoadRefusal, which may drop the advice when the classifier's own
// refusal already says what to do.
const char* const noClassifier = "There is no classifier loaded";
const char* const noClassifierAdvice = ". Select an specie and/or train first the classifiers";

}  // namespace

// The order of the add calls fixes each column's index in the ListStore made from these columns in
// createTreeModel.
ActionsZelvora::ModelColumns::ModelColumns() {
  add(id);
  add(diameter);
  add(area);
  add(stage);
  add(type);
  add(count);
  add(measure);
}

// Uses the program's default edge detector; the other constructor accepts any detector, such as
// one prepared beforehand.
ActionsZelvora::ActionsZelvora(ScrollImage* _scrollImage, ControllerFachade* _fc, Gtk::Paned* _panedLateral,
                               Gtk::Paned* _panedBottom)
    : ActionsZelvora(_scrollImage, _fc, _panedLateral, _panedBottom, std::make_unique<regionDetectorEdgesZelvora>()) {}

// The base is constructed first, so `preferences` already holds the base's settings when the
// classifier is made from its image path.
ActionsZelvora::ActionsZelvora(ScrollImage* _scrollImage, ControllerFachade* _fc, Gtk::Paned* _panedLateral,
                               Gtk::Paned* _panedBottom, std::unique_ptr<regionDetectorEdgesZelvora> detector)
    : Actions(_scrollImage, _fc, _panedLateral, _panedBottom),
      myedgesdetector(std::move(detector)),
      myclassifier(std::make_unique<OpticalClassifierZelvora>(preferences->getImagePath(), 0)) {
  // Lets the base's getSelectedRow and selectedObject match table rows to shapes by this column's
  // id.
  idColumn = &myColumns.id;
  givePreferencesToClassifier();
  problem = preferences->getProblemActive();
  // Whatever givePreferencesToClassifier loaded, the classifier counts as not loaded until
  // noteClassifierLoaded or a training records it.
  classifierActive = false;
}

// The annotation on the canvas ends with the use cases that made it.
ActionsZelvora::~ActionsZelvora() { clearPolygonsModel(); }

// The base clear starts ids again at 1; this program keeps the id counter, so the next shape drawn
// does not take an id used before the clear.
void ActionsZelvora::clearPolygonsModel() {
  const int nextId = scrollImage->getIdDraw();
  Actions::clearPolygonsModel();
  scrollImage->setIdDraw(nextId);
}

// ---------------------------------------------------------------- picture

bool ActionsZelvora::loadDetectorPicture() {
  // The detector already holds a picture of this name, so it is not read again.
  const std::string name = model->getImageName();
  if (name == detectorPicture) return true;
  // Emptied before the read so that a failed read leaves no name behind and the next call tries
  // again.
  detectorPicture.clear();
  try {
    myedgesdetector->setFilename(name);
  } catch (int code) {
    std::cerr << "The picture " << name << " cannot be read for detection (error " << code << ")" << std::endl;
    return false;
  }
  detectorPicture = name;
  return true;
}

// A picture the detector read with a width of 0 counts as unreadable too; the detector's own
// refusal, when it has one, is the message shown.
bool ActionsZelvora::detectorReady() {
  if (loadDetectorPicture() && myedgesdetector->getImageWidth() > 0) return true;
  const std::string& refusal = myedgesdetector->getReadRefusal();
  if (refusal.empty())
    showMessage("The picture " + model->getImageName() +
                " cannot be read: cells can be neither detected nor classified on it.");
  else
    showMessage(refusal + " Cells can be neither detected nor classified on it.");
  return false;
}

// Unlike the base, a reset here always leaves the side pane shown.
void ActionsZelvora::resetProgram() { resetProgramOpenLateralPanel(); }

// ---------------------------------------------------------------- detection

std::vector<baseShape*> ActionsZelvora::overlappingTest(std::vector<baseShape*> aux, int mindim, int maxdim) {
  // Filtering needs the canvas picture's size, taken here rather than from the detector.
  return CellRegions::overlappingTest(std::move(aux), mindim, maxdim, scrollImage->getImgWidth(),
                                      scrollImage->getImgHeight());
}

// `edgeMin` is the smallest diameter the detector looks for and `keepMin` the smallest the filter
// keeps. `contours` counts every outline before filtering: with 40 outlines found and 25 kept, it
// is 40.
std::vector<baseShape*> ActionsZelvora::detectRegions(int edgeMin, int keepMin, int maxdim, int& contours) {
  myedgesdetector->setDiameters(edgeMin, maxdim);
  myedgesdetector->processImage(0);
  const std::vector<std::vector<int>>& xs = myedgesdetector->getXCoordinates();
  const std::vector<std::vector<int>>& ys = myedgesdetector->getYCoordinates();
  std::cout << "Main function: no. of objects: " << xs.size() << std::endl;
  contours = static_cast<int>(xs.size());
  return overlappingTest(
      CellRegions::fromContours(xs, ys, myedgesdetector->getImageWidth(), myedgesdetector->getImageHeight()), keepMin,
      maxdim);
}

// Only running out of memory is shown to the user; an int or std::exception thrown by detection is
// only logged. `kept` is left untouched on failure and false is returned.
bool ActionsZelvora::detectOrReport(int edgeMin, int keepMin, int maxdim, int& contours,
                                    std::vector<baseShape*>& kept) {
  try {
    kept = detectRegions(edgeMin, keepMin, maxdim, contours);
    return true;
  } catch (const std::bad_alloc&) {
    std::cout << "Error processing Canny filter: out of memory" << std::endl;
    showMessage("There is not enough memory to detect the cells of the picture " + model->getImageName() + ".");
  } catch (int code) {
    std::cout << "Error processing Canny filter " << code << std::endl;
  } catch (const std::exception& error) {
    std::cout << "Error processing Canny filter " << error.what() << std::endl;
  }
  return false;
}

// The filename and type arguments are not used. Outlines are looked for down to `mindim`, but only
// those of at least the settings' minimum diameter are kept.
void ActionsZelvora::runAlgorithm1(std::string, int mindim, int maxdim, int, int) {
  if (!detectorReady()) return;
  std::vector<baseShape*> kept;
  int contours = 0;
  // With 40 outlines found, the next shape drawn takes id 41, whether or not the user accepts the
  // replacement; a refusal frees `kept` inside replaceShapes.
  if (!detectOrReport(mindim, preferences->getMinimumDiameter(), maxdim, contours, kept)) return;
  // Ids count every outline found, so the next shape drawn follows them all.
  replaceShapes(std::move(kept), contours + 1);
}

// Unlike runAlgorithm1, `mindim` is both the detector's and the filter's minimum here, and the
// canvas is not touched: the kept shapes are returned, or none when the picture or detection
// fails.
std::vector<baseShape*> ActionsZelvora::getPolygonsAlgorithm1(std::string, int mindim, int maxdim, int, int) {
  // The working copy would otherwise point at candidates the filter frees.
  polygonsModel.clear();
  if (!detectorReady()) return {};
  int contours = 0;
  std::vector<baseShape*> kept;
  detectOrReport(mindim, mindim, maxdim, contours, kept);
  return kept;
}

// ---------------------------------------------------------------- classification

bool ActionsZelvora::givePreferencesToClassifier() {
  try {
    myclassifier->setPreferences(preferences);
    return true;
  } catch (int code) {
    std::cout << " Error " << code << " in ActionsLumora::setProblem(int p)" << std::endl;
  } catch (const std::exception& error) {
    std::cout << "Error setting preferences in classifier " << error.what() << std::endl;
  }
  return false;
}

// The species is recorded even when the load failed, so classify only tries again when the species
// changes or when the folder was in use by another program.
void ActionsZelvora::noteClassifierLoaded() {
  classifierActive = myclassifier->isLoaded();
  classifierRefusal = classifierActive ? "" : myclassifier->loadRefusal();
  classifierRefusalKind = myclassifier->loadRefusalKind();
  classifierSpecies = preferences->getValidProblemActive();
}

// The classifier's notice about a freed folder is shown at most once in the life of this object,
// however many loads report it.
void ActionsZelvora::tellOfUnlockedFolderOnce() {
  const std::string& notice = myclassifier->unlockedNotice();
  if (toldOfUnlockedFolder || notice.empty()) return;
  toldOfUnlockedFolder = true;
  showMessage(notice);
}

// With no refusal the result is `before` + `after`, such as "There is no classifier loaded. Select
// an specie…". A refusal about a file keeps `after`, giving `before` + ". " + refusal + `after`;
// any other refusal ends in "." instead, because `after` is dropped.
std::string ActionsZelvora::withLoadRefusal(const std::string& before, const std::string& after) const {
  if (classifierRefusal.empty()) return before + after;
  const bool advised = classifierRefusalKind != OpticalClassifier::RefusalKind::file;
  return before + ". " + classifierRefusal + (advised ? "." : after);
}

// The diameter limits are not used. The classifier is loaded again first when it was loaded for
// another species, or when its last load was refused because the folder was in use.
void ActionsZelvora::classify(int, int) {
  // Re-read because the settings object may have been replaced since the last call.
  preferences = model->getPreferences();
  // The settings may have changed species since the classifiers were
  // loaded, and a folder another program was using may be free by now.
  const bool folderWasInUse =
      !classifierActive && classifierRefusalKind == OpticalClassifier::RefusalKind::folderInUse;
  if (classifierSpecies != preferences->getValidProblemActive() || folderWasInUse) loadClassifier("classify");
  if (!classifierActive) {
    showMessage(withLoadRefusal(noClassifier, noClassifierAdvice));
    return;
  }
  if (!detectorReady()) return;
  // The working copy holds the canvas's own pointers, so the classes set below change the shapes
  // on the canvas.
  polygonsModel = scrollImage->getPolygonsNew();
  const int width = myedgesdetector->getImageWidth(), height = myedgesdetector->getImageHeight();
  for (baseShape* shape : polygonsModel) {
    auto* region = dynamic_cast<regionShape*>(shape);
    // Only visible regions are classified; points, other shapes and hidden regions keep their
    // classes.
    if (region == nullptr || !region->getVisible()) continue;
    const std::vector<int> result =
        myclassifier->applyClassifiersPattern(myedgesdetector->getColorTextureFeatures(region, width, height));
    // A result of any length other than two leaves the region as it was. Element 1 is stored as
    // both the class in use and the automatic class, and element 0 as the type and as the name's
    // text.
    if (result.size() != 2) continue;
    region->setClase(result[1]);
    region->setClaseAutomatic(result[1]);
    region->setType(result[0]);
    region->setName(std::to_string(result[0]));
  }
  // A table on show follows the new stages and nuclei.
  if (myTreeView != nullptr && panedbottom->get_visible()) fillTreeView();
  scrollImage->updateDraw();
}

void ActionsZelvora::loadClassifier(std::string) {
  // The state is reset before any check, so each early return below leaves the classifier marked
  // not loaded with no refusal text.
  classifierActive = false;
  classifierRefusal.clear();
  classifierRefusalKind = OpticalClassifier::RefusalKind::file;
  preferences = model->getPreferences();
  // Recorded before the checks, so after a failure here classify does not retry for the same
  // species. It only reports that no classifier is loaded.
  classifierSpecies = preferences->getValidProblemActive();
  const DirTools dirs;
  const std::string home = dirs.getHomePath();
  std::cout << "ActionsZelvora: homePath: " << home << std::endl;
  // Classifier files live under the settings folder in the user's home, in one subfolder per
  // species named by the species' key.
  const std::string dir = home + "/" + preferences->getPreferencesDir();
  if (!dirs.existDir(dir)) {
    showMessage("Config the species to use in the preferences panel.");
    return;
  }
  std::cout << " Directory: " << dir << std::endl;
  const int active = preferences->getValidProblemActive();
  if (active < 0) {
    showMessage("There is no species defined in Lumora.");
    return;
  }
  const std::string name = preferences->getProblemNames()[active];
  const std::string cdir = dir + "/" + preferences->getProblemsClaves()[active];
  if (!dirs.existDir(cdir)) {
    showMessage("There is no trained classifiers. Train first the classifiers");
    return;
  }
  std::cout << "Dir classifier: " << cdir << std::endl;
  // setPreferences loads the species' files; a file missing or refused, or a
  // normalisation of the wrong length, leaves the classifier unloaded, and
  // the classifier says which file and why.
  if (givePreferencesToClassifier()) noteClassifierLoaded();
  if (classifierActive)
    showMessage("Configuration of classifiers of species " + name + " has been loaded");
  else
    showMessage(
        withLoadRefusal("Error loading classifiers of specie " + name, ". Maybe you need to train the classifiers"));
  tellOfUnlockedFolderOnce();
}

// Switches species without any message box: the old classifier is dropped and the files of the
// species now valid in the settings are loaded.
void ActionsZelvora::setProblem(int p) {
  problem = p;
  preferences = model->getPreferences();
  myclassifier->resetClassifier();
  classifierActive = false;
  classifierRefusal.clear();
  classifierRefusalKind = OpticalClassifier::RefusalKind::file;
  classifierSpecies = preferences->getValidProblemActive();
  if (givePreferencesToClassifier()) noteClassifierLoaded();
}

// ---------------------------------------------------------------- training

void ActionsZelvora::gatherTrainingSet(const std::vector<std::string>& imagefiles, const std::string& dirXml,
                                       const std::string& dirImg, TrainingSet& set) {
  const DirTools dirs;
  // Each picture skipped is recorded here with its reason, to be told to the user after training.
  LeftOutPictures& leftOut = set.leftOut();
  for (std::size_t i = 0; i < imagefiles.size(); ++i) {
    const std::string& picture = imagefiles[i];
    // The annotation is expected at the picture's path mirrored from the picture folder into the
    // XML folder.
    const std::string xmlfile = AnnotationPath::mirrored(dirXml, dirImg, picture);
    std::cout << "i= " << i << " xmlfile= " << xmlfile << std::endl;
    if (!dirs.existFile(xmlfile)) {
      leftOut.annotationMissing(picture, xmlfile);
      continue;
    }
    bool readable = false;
    const std::vector<baseShape*> shapes = model->readPolygonsXML(xmlfile, readable);
    // Takes ownership of the parsed shapes, so they are freed at the end of each pass, including
    // on the `continue` below, after addRegions has used them.
    const std::vector<std::unique_ptr<baseShape>> owned(shapes.begin(), shapes.end());
    if (!readable) {
      leftOut.annotationUnreadable(picture, xmlfile, model->readRefusalXML());
      continue;
    }
    // Whether or not it can be read, the detector no longer holds the open
    // picture.
    detectorPicture.clear();
    // The detector now holds the training picture. An int thrown while reading is recorded with
    // the detector's refusal when it gave one, and a std::exception with its text.
    try {
      myedgesdetector->setFilename(picture);
      set.addRegions(*myedgesdetector, shapes);
    } catch (int code) {
      std::cout << "Training: the picture " << picture << " cannot be read (error " << code << ")" << std::endl;
      const std::string& refusal = myedgesdetector->getReadRefusal();
      if (refusal.empty())
        leftOut.failed(picture, "the picture cannot be read (error " + std::to_string(code) + ")");
      else
        leftOut.pictureRefused(picture, refusal);
    } catch (const std::exception& error) {
      std::cout << "Training: the picture " << picture << " is skipped: " << error.what() << std::endl;
      leftOut.failed(picture, error.what());
    }
  }
  // Detection and classification read the picture that is open again when
  // they next need it.
}

// Makes the settings folder and the active species' folder when they are missing. On failure, or
// when no species is valid, the user is told and "" is returned.
std::string ActionsZelvora::trainingFolder() {
  const DirTools dirs;
  const std::string settings = dirs.getHomePath() + "/" + preferences->getPreferencesDir();
  if (!dirs.existDir(settings) && !dirs.createDir(settings)) {
    showMessage("The settings folder " + settings + " cannot be made.");
    return "";
  }
  const int active = preferences->getValidProblemActive();
  if (active < 0) {
    showMessage("There is no species defined in Lumora.");
    return "";
  }
  const std::string folder = settings + "/" + preferences->getProblemsClaves()[active];
  std::cout << "Dir trained classifier: " << folder << std::endl;
  if (!dirs.existDir(folder) && !dirs.createDir(folder)) {
    showMessage("The species folder " + folder + " cannot be made.");
    return "";
  }
  return folder;
}

// The warning is shown before the empty check, so an empty list still shows it and then does
// nothing. `problemSelected` is only applied when the training did not replace both models.
void ActionsZelvora::trainClassifier(std::vector<std::string> imagefiles, std::string dirXml, std::string dirImg,
                                     int problemSelected) {
  preferences = model->getPreferences();
  std::cout << "ActionsZelvora::trainClassifier()" << std::endl;
  std::cout << "Xml folder: " << dirXml << std::endl;
  std::cout << "Image folder: " << dirImg << std::endl;
  std::cout << "No. of images: " << imagefiles.size() << " problem: " << preferences->getProblemActive() << std::endl;
  showMessage(
      "This training process need various minutes.  In the meantime, do not work with the program and wait the "
      "signal of the process finished.");
  if (imagefiles.empty()) return;

  TrainingSet set;
  gatherTrainingSet(imagefiles, dirXml, dirImg, set);
  std::cout << set.countsLine() << std::endl;
  const std::string folder = trainingFolder();
  // Pictures already left out are still reported when there is nowhere to save the models.
  if (folder.empty()) {
    tellLeftOut(set.leftOut());
    return;
  }

  // Every message the training produced is shown before the classifier is loaded again.
  const TrainingSet::Outcome outcome = set.train(*myclassifier, folder);
  for (const std::string& message : outcome.messages) showMessage(message);

  // Both models were replaced, so the new files are loaded now and the user is told whether the
  // load worked.
  if (outcome.nucleusTrained && outcome.stageTrained) {
    preferences = model->getPreferences();
    if (givePreferencesToClassifier()) noteClassifierLoaded();
    if (classifierActive) {
      std::cout << "Training classifier: Configuration of classifier has been loaded" << std::endl;
      showMessage("Configuration of classifier has been loaded");
    } else {
      std::cout << "Training classifier: Error loading classfiers" << std::endl;
      showMessage(withLoadRefusal("Error loading classifiers", ""));
    }
    tellOfUnlockedFolderOnce();
  } else {
    if (preferences->getProblemActive() != problemSelected) preferences->setProblemActive(problemSelected);
    // One model replaced without the other: what is loaded no longer matches
    // the species folder, so the next classification loads its files again.
    // A training that replaced nothing leaves the loaded classifier as it is.
    if (outcome.nucleusTrained || outcome.stageTrained) {
      // A species value no settings give, so the next classify sees a change and reloads from the
      // folder.
      classifierSpecies = notAskedFor;
      classifierActive = preferences->getValidProblemActive() >= 0;
    }
  }
  tellLeftOut(set.leftOut());
  updateLateralPanel();
}

// The reasons are logged to standard output as well as shown, and nothing is shown when no picture
// was left out.
void ActionsZelvora::tellLeftOut(const LeftOutPictures& leftOut) {
  if (!leftOut.empty()) showMessage(leftOut.message(std::cout));
}

// ---------------------------------------------------------------- results table

void ActionsZelvora::createTreeModel() {
  refTreeModel = Gtk::ListStore::create(myColumns);
  myTreeView->set_model(refTreeModel);
  myTreeView->append_column("Id", myColumns.id);
  // Diameter and area are shown with two decimals.
  myTreeView->append_column_numeric("Diameter", myColumns.diameter, "%15.2f");
  // The toolkit formats numeric cells into 20 bytes, the terminating null
  // included: a width of 20 would cut the second decimal.
  myTreeView->append_column_numeric("Area", myColumns.area, "%19.2f");
  myTreeView->append_column("Stage", myColumns.stage);
  myTreeView->append_column("Visible nucleus", myColumns.type);
  myTreeView->append_column("Count", myColumns.count);
  myTreeView->append_column("Measure", myColumns.measure);
  namesClass = preferences->getClassNamesPreferences();
}

void ActionsZelvora::fillTreeView() {
  // The working copy is refreshed from the canvas even when no table has been made yet.
  polygonsModel = scrollImage->getPolygonsNew();
  if (myTreeView == nullptr) return;
  // Without calibration the measures stay in pixels (scale 1.0).
  const double scale = preferences->isCalibrationActive() ? preferences->getCalibration() : 1.0;
  const std::vector<ResultRow> rows =
      ResultRow::rowsOf(polygonsModel, scrollImage->getImgWidth(), scrollImage->getImgHeight(), scale, namesClass);
  // Filled detached from the view, which would otherwise update per row.
  myTreeView->unset_model();
  refTreeModel->clear();
  for (const ResultRow& result : rows) {
    Gtk::TreeModel::Row row = *refTreeModel->append();
    row[myColumns.id] = result.id;
    row[myColumns.diameter] = result.diameter;
    row[myColumns.area] = result.area;
    row[myColumns.stage] = result.stage;
    row[myColumns.type] = ResultRow::yesNo(result.nucleus);
    row[myColumns.count] = ResultRow::yesNo(result.count);
    row[myColumns.measure] = ResultRow::yesNo(result.measure);
  }
  myTreeView->set_model(refTreeModel);
}

// ---------------------------------------------------------------- CSV files

std::string ActionsZelvora::speciesName() {
  const int active = preferences->getValidProblemActive();
  return active < 0 ? "Unknown" : preferences->getProblemNames()[active];
}

// Calibration comes from `pref`, the settings saved with the annotation for a sample, but the
// species and stage names come from the settings in use.
void ActionsZelvora::savePolygonsVectorCSV(std::ostream& myfile, std::vector<baseShape*> mypol, int width, int height,
                                           std::string imagename, Preferences* pref) {
  ResultsCsv::Picture picture;
  picture.imageName = std::move(imagename);
  picture.width = width;
  picture.height = height;
  picture.calibrationActive = pref->isCalibrationActive();
  picture.calibration = pref->getCalibration();
  ResultsCsv::writeRows(myfile, mypol, picture, speciesName(), preferences->getClassNamesPreferences());
}

// Both CSV files replace the old one only once they are whole (a target that
// cannot be replaced is refused before anything is gathered).
void ActionsZelvora::saveCSV(std::string filename) {
  preferences = model->getPreferences();
  FileReplacement file(filename);
  std::ostringstream text;
  // When the target cannot be replaced nothing is gathered, and the commit below is what reports
  // the failure.
  if (file.canReplace()) {
    ResultsCsv::writeHeader(text, ResultsCsv::resultsHeader);
    polygonsModel = scrollImage->getPolygonsNew();
    savePolygonsVectorCSV(text, polygonsModel, scrollImage->getImgWidth(), scrollImage->getImgHeight(),
                          scrollImage->getFilename(), preferences);
  }
  if (!file.commit(text.str())) showMessage("The results could not be written to " + filename + ".");
}

void ActionsZelvora::saveCSVSample(PreferencesSample* pref) {
  preferences = model->getPreferences();
  const std::string filename = pref->getCSVFile();
  FileReplacement file(filename);
  std::ostringstream text;
  UnreadAnnotations unread;
  if (file.canReplace()) {
    ResultsCsv::writeHeader(text, ResultsCsv::sampleHeader);
    const std::vector<std::string> entries = pref->getImagesFiles();
    for (const std::string& entry : entries) {
      // Empty entries in the sample's list are skipped.
      if (entry.empty()) continue;
      // One file's shapes at a time; a file that fails to parse gives none.
      const std::vector<baseShape*> shapes = model->readPolygonsXML(entry);
      // Each file's shapes are freed once its rows are written.
      const std::vector<std::unique_ptr<baseShape>> owned(shapes.begin(), shapes.end());
      // A refusal is recorded per file and reported only when the CSV itself was written.
      if (!model->readRefusalXML().empty()) unread.add(entry, model->readRefusalXML());
      if (shapes.empty()) continue;
      // The picture's size and name come from the annotation just read, not from the picture open
      // on the canvas.
      const ImageClass* image = model->readImagePropertiesXML();
      savePolygonsVectorCSV(text, shapes, image->getWidth(), image->getHeight(), image->getFilename(),
                            model->readPreferencesXML());
    }
  }
  if (!file.commit(text.str()))
    showMessage("The results could not be written to " + filename + ".");
  else if (!unread.empty())
    showMessage(unread.message(filename, std::cout));
}

// ---------------------------------------------------------------- about

void ActionsZelvora::aboutUs(Gtk::Window* win) {
  // runAboutDialog adds the program's icon and keeps the box up until the user closes it.
  Gtk::AboutDialog dialog;
  dialog.set_program_name("Lumora: stereological analysis application");
  dialog.set_version("1.0.0");
  dialog.set_website_label("Lumora website");
  dialog.set_comments("Detection, classification and measurement of oocytes in histological sections.");
  dialog.set_authors({"The Lumora team"});
  runAboutDialog(dialog, win);
}
