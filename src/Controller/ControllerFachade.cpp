/*
 * Carries out the controller that links view and model. The constructor makes the view facade,
 * handing it this controller, and then the model facade. At start, showMainWindow enters the run
 * folder and opens either the refusal window or the main window. loadPreferences finds the
 * settings folder under the home folder and reads its preferences file, seeding the folder first
 * where needed; readSettingsFile falls back to first-start preferences, with a message, when the
 * file is refused. Most remaining methods forward one call to the model facade fm or the view
 * facade fv.
 */
#include "ControllerFachade.h"

#include <csignal>
#include <filesystem>
#include <iostream>

#include "DialogChoosers.h"
#include "DirTools.h"
#include "MessageBox.h"
#include "ModelFachade.h"
#include "ProgramProfile.h"
#include "RunFolder.h"
#include "ScrollImage.h"
#include "ViewFachade.h"

// The view is made before the model, while fm is still empty, so the view's constructor must not
// call back into methods that forward to fm.
ControllerFachade::ControllerFachade() {
  fv = std::make_unique<View::ViewFachade>(this);
  fm = std::make_unique<Model::ModelFachade>();
}

ControllerFachade::~ControllerFachade() = default;

int ControllerFachade::showMainWindow(int argc, char** argv) {
  // A write beyond the file-size limit then fails with EFBIG like a full
  // disk, and the save says so, instead of the signal ending the program with
  // the user's work.
  std::signal(SIGXFSZ, SIG_IGN);
  // This runs before the window starts, so relative interface paths resolve in the run folder; a
  // non-empty answer opens the refusal window instead, and that window's return becomes the
  // status.
  const std::string refusal = enterRunFolder();
  if (!refusal.empty()) return fv->refuseStart(argc, argv, refusal);
  return fv->startWindow(argc, argv);
}

std::string ControllerFachade::enterRunFolder() {
  // The error_code overloads keep a missing working folder or an unreadable /proc/self/exe from
  // throwing; such a path is then empty, and RunFolder decides with what remains.
  std::error_code unknownStart;
  const std::filesystem::path start = std::filesystem::current_path(unknownStart);
  std::error_code unknownExecutable;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", unknownExecutable);
  const RunFolder run(start, executable, View::ViewFachade::startInterfaceFiles());
  if (!run.found()) return run.missingFileMessage();
  // Already in the run folder: the working folder stays and the folder choosers are left as they
  // are.
  if (run.folder() == start) return "";
  std::error_code refused;
  std::filesystem::current_path(run.folder(), refused);
  if (refused)
    return "The program's folder " + run.folder().string() + " cannot be entered: " + refused.message() + ".";
  // The user's files are where the program was started rather than beside it.
  DialogChoosers::openFolderChoosersIn(start.string());
  return "";
}

// The algorithm argument is unused. With home /home/u and folder name N, the file read is
// /home/u/N/preferences.xml.
void ControllerFachade::loadPreferences(int /*algorithm*/) {
  DirTools tools;
  const std::string home = tools.getHomePath();
  if (ProgramProfile::current().traces.modelOperations)
    std::cout << "ModelFachade::ModelFachade(): homePath: " << home << std::endl;
  const std::string name = getPreferences()->getPreferencesDir();
  if (home.empty()) {
    // Without a home folder the settings folder would land at the root of
    // the filesystem: run on the default settings instead.
    std::cout << "No home folder found: the default preferences are used" << std::endl;
    return;
  }
  const std::string dir = home + "/" + name;
  const std::string file = dir + "/preferences.xml";
  std::cout << " Directory: " << dir << std::endl;
  // There are three ways on. With both folder and file present, the file is read and the folder
  // seeded only if it is refused. With the folder present but no file, or the folder missing,
  // control falls through to seeding, even when creating the folder failed.
  if (tools.existDir(dir)) {
    std::cout << "Preferences file: " << file << std::endl;
    if (tools.existFile(file)) {
      // A refused file leaves the settings of a first start, whose species
      // needs what a first start puts in the folder.
      if (!readSettingsFile(file)) seedSettingsFolder(tools);
      return;
    }
  } else if (tools.createDir(dir)) {
    std::cout << "Directorio creado" << std::endl;
  }
  // A program that ships no default settings runs on its defaults until the
  // user saves preferences.
  if (!ProgramProfile::current().seedsSettingsFolder) return;
  // Seeding puts the shipped preferences file in place before it is read; the read's result is not
  // needed here, as readSettingsFile has already reported any refusal.
  seedSettingsFolder(tools);
  std::cout << "File preferences: " << file << std::endl;
  readSettingsFile(file);
}

void ControllerFachade::seedSettingsFolder(const DirTools& tools) {
  // Checked again because the refused-file path in loadPreferences calls this without its own
  // check.
  if (!ProgramProfile::current().seedsSettingsFolder) return;
  const std::string name = getPreferences()->getPreferencesDir();
  const std::string species = tools.getHomePath() + "/" + name + "/A";
  // Species "A" needs its folder before its default classifiers can go in,
  // also after a reset left the settings folder empty.
  if (!tools.existDir(species) && tools.createDir(species)) std::cout << "Dir A creado" << std::endl;
  tools.copyFiles(name);
}

bool ControllerFachade::readSettingsFile(const std::string& file) {
  const std::string refusal = fm->readPreferencesXMLFile(file);
  // The program starts all the same, on the settings a first start has, and
  // says why and how to have the file in force again.
  if (!refusal.empty()) {
    fm->useFirstStartPreferences();
    showPreferencesRefusal(file, refusal,
                           "The program goes on with its default preferences. To have your own in force again, "
                           "mend that file and start the program again; or remove it, start the program again "
                           "and set your preferences anew.");
  }
  // Runs on both outcomes, so the calibration panel shows either the file's values or those of a
  // first start.
  setCalibrationPanel();
  return refusal.empty();
}

void ControllerFachade::removePreferences() {
  DirTools tools;
  const std::string home = tools.getHomePath();
  // Without a home folder there is no settings folder to empty.
  if (home.empty()) return;
  const std::string dir = home + "/" + getPreferences()->getPreferencesDir();
  std::cout << "Remove directory: " << dir << std::endl;
  if (!tools.existDir(dir)) return;
  tools.removeDir(dir);
  // Only the folder is made again and nothing is seeded, so the next start finds the folder
  // without a preferences file and goes on to seeding.
  if (tools.createDir(dir)) std::cout << "Directorio: " << dir << " creado " << std::endl;
}

void ControllerFachade::showMessage(std::string text) {
  const int response = runMessageBox(getMainWindow(), "Information", text, Gtk::MESSAGE_INFO, Gtk::BUTTONS_OK);
  // Any response but OK is only logged; the caller gets no result either way.
  if (response != Gtk::RESPONSE_OK) std::cout << "Unexpected response!" << std::endl;
}

void ControllerFachade::showPreferencesRefusal(const std::string& file, const std::string& refusal,
                                               const std::string& wayBack) {
  // From /home/u, the file ./a/../p.xml is named /home/u/p.xml.
  const std::string absolute = std::filesystem::absolute(file).lexically_normal().string();
  showMessage("The preferences file " + absolute + " cannot be read: " + refusal + ". " + wayBack);
}

int ControllerFachade::showMessageCancelQuit(std::string text) {
  const int response =
      runMessageBox(getMainWindow(), "Termination dialog", text, Gtk::MESSAGE_QUESTION, Gtk::BUTTONS_OK_CANCEL);
  // OK gives 1; Cancel and any other response give 0, and a response other than Cancel is also
  // logged.
  if (response == Gtk::RESPONSE_OK) return 1;
  if (response != Gtk::RESPONSE_CANCEL) std::cout << "Unexpected response!" << std::endl;
  return 0;
}

// Each of these answers straight from the view or model facade.
Gtk::Window* ControllerFachade::getMainWindow() { return fv->getMainWindow(); }
Preferences* ControllerFachade::getPreferences() { return fm->getPreferences(); }
ImageClass* ControllerFachade::getImageClass() { return fm->getImage(); }
Model::AnnotationRead ControllerFachade::readPoligonsXML(std::string file) { return fm->readAnnotationFile(file); }
std::vector<baseShape*> ControllerFachade::getPoligonsXML(Model::AnnotationRead& read) {
  return fm->takeAnnotation(read);
}

bool ControllerFachade::writePolygons(std::string file, std::vector<baseShape*> shapes) {
  const bool written = fm->writePolygons(file, shapes);
  // The panel is refreshed whether or not the file was written.
  updateLateralPanel();
  return written;
}

double ControllerFachade::getCalibration() { return fm->getCalibration(); }
bool ControllerFachade::isCalibrationActive() { return fm->isCalibrationActive(); }
void ControllerFachade::setCalibrationActive(bool active) { fm->setCalibrationActive(active); }
void ControllerFachade::setCalibration(double factor) { fm->setCalibration(factor); }
std::string ControllerFachade::get_folder_f() { return fm->get_image_folder(); }
std::string ControllerFachade::get_file1_f() { return fm->get_xml_folder(); }
std::string ControllerFachade::get_file2_f() { return fm->get_csv_folder(); }
void ControllerFachade::set_image_folder(std::string folder) { fm->set_image_folder(folder); }
void ControllerFachade::set_xml_folder(std::string folder) { fm->set_xml_folder(folder); }
void ControllerFachade::set_csv_folder(std::string folder) { fm->set_csv_folder(folder); }
void ControllerFachade::setImageProperties(std::string name, double width, double height) {
  fm->setImageProperties(name, width, height);
}

double ControllerFachade::getImgWidth() {
  ScrollImage* canvas = fv->getScrollImage();
  return canvas != nullptr ? canvas->getImgWidth() : 0.0;
}

double ControllerFachade::getImgHeight() {
  ScrollImage* canvas = fv->getScrollImage();
  return canvas != nullptr ? canvas->getImgHeight() : 0.0;
}

// Panel and button changes are carried out by the view facade alone.
void ControllerFachade::unselectButtons() { fv->unselectButtonsView(); }
void ControllerFachade::selectButtonSelect() { fv->selectButtonSelect(); }
void ControllerFachade::closeTable() { fv->closeTableView(); }
void ControllerFachade::resetLateralPanel() { fv->resetLateralPanelView(); }
void ControllerFachade::updateLateralPanel() { fv->updateLateralPanelView(); }
void ControllerFachade::setCalibrationPanel() { fv->setCalibrationPanelView(); }
void ControllerFachade::subscribeUnsubscribeMiniScroll() { fv->subscribeUnsubscribeMiniScrollView(); }
void ControllerFachade::resetPreferences() { fv->resetPreferences(); }
