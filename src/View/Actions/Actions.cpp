/*
 * Carries out the window's commands on the canvas, the controller and the model: opening pictures
 * and annotation files, loading preferences, saving shapes, the table in the lower pane and the
 * view and drawing buttons. The shape list polygonsModel is taken again from the canvas before it
 * is written or changed. savedShapes holds a snapshot of the canvas's shapes, taken after each
 * open, save or clear, and any command that would drop shapes first asks through mayDropShapes
 * when the canvas differs from it. Files are read and checked before the canvas is reset, so a
 * refused file leaves the current work in place. The use cases from saveCSV on only print a line
 * or return an empty result.
 */
#include "Actions.h"

#include <gdkmm/pixbuf.h>
#include <gtkmm/paned.h>
#include <gtkmm/statusbar.h>
#include <sys/stat.h>

#include <iostream>
#include <optional>
#include <utility>

#include "AnnotationPath.h"
#include "ControllerFachade.h"
#include "DialogChoosers.h"
#include "MessageBox.h"
#include "ModelFachade.h"
#include "PanedBottom.h"
#include "PictureFileCheck.h"
#include "ProgramProfile.h"
#include "ScrollImage.h"
#include "ShapeIds.h"

namespace {

// What the chooser answers when nothing was chosen.
const char* const noFile = "null";

// A choice is any non-empty name other than the chooser's "null" answer.
bool isChoice(const std::string& name) { return !name.empty() && name != noFile; }

// Formats a size as width, x, height; 640 and 480 give "640x480".
std::string sizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

}  // namespace

Actions::Actions(ScrollImage* _scrollImage, ControllerFachade* _fc, Gtk::Paned* _panedLateral,
                 Gtk::Paned* _panedBottom)
    : fc(_fc),
      scrollImage(_scrollImage),
      model(_fc->getModel()),
      preferences(model->getPreferences()),
      panedLateral(_panedLateral),
      panedbottom(_panedBottom),
      fileBrowser(std::make_unique<FileBrowser>(_fc)),
      polygonsModel(_scrollImage->getPolygonsNew()) {
  // Takes the canvas's shapes at construction as the saved state, so a command issued before any
  // edit asks nothing.
  recordShapesAsSaved();
}

// The table's widgets leave the lower pane with it; the canvas must not call
// it any more.
Actions::~Actions() {
  if (bottom) bottom->unsubscribe();
}

// ---------------------------------------------------------------- files

std::string Actions::chooseFile(FileBrowser::Mode mode) {
  fileBrowser->setParentWindow(fc->getMainWindow());
  // An empty name and the chooser's "null" answer both come back as an empty string, which every
  // caller takes as a cancel.
  const std::string name = fileBrowser->on_button_clicked(mode, "");
  return isChoice(name) ? name : std::string();
}

// Sets path to the chosen file even when the picture is then refused. Answers nothing when the
// chooser was cancelled, when the file was refused before decoding (the refusal is shown), or when
// decoding gave no picture (the failure is printed and a shorter message shown).
std::optional<PictureRead> Actions::choosePicture(std::string& path) {
  path = chooseFile(FileBrowser::ImageFile);
  if (path.empty()) return std::nullopt;
  PictureRead read(path);
  if (!read.refusal().empty()) {
    showMessage(read.refusal());
    return std::nullopt;
  }
  if (!read.picture()) {
    std::cerr << read.failure() << std::endl;
    showMessage(read.message());
    return std::nullopt;
  }
  return read;
}

void Actions::showNewPicture(const std::string& path, const PictureRead& read) {
  // The side panel is reset and hidden before the canvas shows the new picture.
  resetProgram();
  scrollImage->showPicture(path, read.picture());
  // Shown all the same, with its missing part grey, but the user is told.
  if (!read.complete()) showMessage(PictureFileCheck::incompleteMessage(path));
}

bool Actions::acceptAnnotation(Model::AnnotationRead& annotation, const std::string& picture, int width, int height) {
  if (!annotation.readable()) {
    showMessage("The annotation file " + annotation.file() + " cannot be opened: " + annotation.refusal() + ".");
    return false;
  }
  // An annotation recorded for 800x600 opened on a 1024x768 picture is a mismatch and needs the
  // user's yes; equal sizes ask nothing.
  const bool sameSize = annotation.recordedWidth() == width && annotation.recordedHeight() == height;
  if (!sameSize && !openAllTheSame(annotation, picture, width, height)) return false;
  // The picture's name and size are what a save records, and its size what
  // the canvas bounds a drawn circle by. Without a picture nothing can be
  // drawn, and the annotation keeps the picture it records.
  if (width > 0 && height > 0) annotation.placeOn(picture, width, height);
  return true;
}

bool Actions::openAllTheSame(const Model::AnnotationRead& annotation, const std::string& picture, int width,
                             int height) {
  // Opened anyway, its shapes, placed by fractions of the picture, are
  // stretched onto it; circle radii are pixels and stay unless too large.
  std::string question = "The annotation file " + annotation.file() + " was made for a picture of " +
                         sizeText(annotation.recordedWidth(), annotation.recordedHeight()) +
                         " pixels, but the picture " + picture + " has " + sizeText(width, height) +
                         " pixels. Open the annotation on it all the same?";
  // The note about circles is added only when the annotation holds one too large for width by
  // height.
  if (annotation.holdsCircleTooLargeFor(width, height))
    question += " Its circles too large for this picture will be made as large as it allows.";
  // Only the Yes button accepts; No or closing the box refuses the annotation.
  return runMessageBox(fc->getMainWindow(), "Annotation of another picture size", question, Gtk::MESSAGE_QUESTION,
                       Gtk::BUTTONS_YES_NO) == Gtk::RESPONSE_YES;
}

void Actions::recordImage(const std::string& path) {
  // Records the path with the canvas's current size, so it must run after the canvas shows the
  // picture.
  model->setImageProperties(path, scrollImage->getImgWidth(), scrollImage->getImgHeight());
}

void Actions::showImageStatus(const std::string& path) {
  // Does nothing until a statusbar is set. Popping before pushing replaces the previous message in
  // context 0 instead of stacking them.
  if (statusbar == nullptr) return;
  statusbar->pop(0);
  statusbar->push("Image: " + path + "  Size: " + sizeText(scrollImage->getImgWidth(), scrollImage->getImgHeight()),
                  0);
}

void Actions::openImage() {
  // The unsaved-work question comes before the chooser, so cancelling either one leaves everything
  // as it was. The shapes are recorded as saved last, so the snapshot matches what the canvas
  // holds once the picture is shown.
  if (!mayDropShapes(UnsavedWorkQuestion::Command::OpenPicture)) return;
  std::string path;
  const std::optional<PictureRead> read = choosePicture(path);
  if (!read) return;
  showNewPicture(path, *read);
  recordImage(path);
  showImageStatus(path);
  recordShapesAsSaved();
}

std::string Actions::annotationFileFor(const std::string& xmlFolder, const std::string& imagePath) {
  return AnnotationPath::forPicture(xmlFolder, imagePath);
}

void Actions::openImageXMLFile() {
  if (!mayDropShapes(UnsavedWorkQuestion::Command::OpenPicture)) return;
  std::string path;
  const std::optional<PictureRead> read = choosePicture(path);
  if (!read) return;
  const Glib::RefPtr<Gdk::Pixbuf>& picture = read->picture();
  // The annotation's name is derived from the XML folder of the preferences and the chosen
  // picture's path.
  const std::string fileXML = annotationFileFor(preferences->getXmlPath(), path);
  std::cout << "fileXML: " << fileXML << std::endl;
  // The annotation is read before the picture replaces anything, so that a
  // refused one leaves the work on the canvas.
  std::optional<Model::AnnotationRead> annotation;
  struct stat info;
  // stat only tests that something exists at that name. When nothing does, or stat fails for any
  // reason, the picture opens without an annotation.
  if (stat(fileXML.c_str(), &info) == 0) {
    annotation.emplace(openXMLFile(fileXML));
    // The picture's own size is used here, since the canvas still shows the old picture.
    if (!acceptAnnotation(*annotation, path, picture->get_width(), picture->get_height())) return;
  }
  showNewPicture(path, *read);
  showImageStatus(path);
  if (annotation) {
    scrollImage->setPolygonsModel(fc->getPoligonsXML(*annotation));
    // The canvas's load started the ids again at 1, below the file's.
    scrollImage->setIdDraw(nextFreeId());
    scrollImage->updateDraw();
    fc->updateLateralPanel();
  }
  // Also without an annotation file: the name and size recorded are those of
  // the picture shown.
  recordImage(path);
  recordShapesAsSaved();
}

Model::AnnotationRead Actions::openXMLFile(const std::string& filename) {
  std::cout << "Actions::openXMLFile(): " << filename << std::endl;
  return fc->readPoligonsXML(filename);
}

void Actions::openXML() {
  // Opening an annotation drops the current shapes, so unsaved ones are asked about first.
  if (!mayDropShapes(UnsavedWorkQuestion::Command::OpenAnnotation)) return;
  const std::string name = chooseFile(FileBrowser::XmlFile);
  std::cout << "Actions: openXML(): " << (name.empty() ? noFile : name) << std::endl;
  if (name.empty()) return;
  Model::AnnotationRead annotation = openXMLFile(name);
  // The annotation is read and checked against the picture on the canvas before resetProgram, so a
  // refusal or a No leaves the panel and the shapes untouched.
  if (!acceptAnnotation(annotation, scrollImage->getFilename(), scrollImage->getImgWidth(),
                        scrollImage->getImgHeight()))
    return;
  resetProgram();
  polygonsModel = fc->getPoligonsXML(annotation);
  fc->setCalibrationPanel();
  // polygonsModel is set to the shapes read and handed to the canvas, then taken back from it, so
  // that it names the canvas's own list again; the next id is computed from the loaded shapes.
  scrollImage->setPolygonsModel(polygonsModel);
  scrollImage->setIdDraw(nextFreeId());
  polygonsModel = scrollImage->getPolygonsNew();
  fc->updateLateralPanel();
  recordShapesAsSaved();
}

void Actions::openPreferencesFile() {
  // Preferences are not tied to the shapes, so no unsaved-work question is asked.
  const std::string name = chooseFile(FileBrowser::XmlFile);
  std::cout << "Actions: openPreferencesXML(): " << (name.empty() ? noFile : name) << std::endl;
  if (name.empty()) return;
  // An empty answer means the file was parsed; any other text is the reason it was refused, shown
  // together with the file's name.
  const std::string refusal = model->readPreferencesXMLFile(name);
  if (!refusal.empty()) {
    fc->showPreferencesRefusal(name, refusal,
                               "The preferences in force are unchanged. To have that file in force, mend it and "
                               "load it again.");
    return;
  }
  // The model's preferences are fetched again and handed to the canvas, so the shapes are drawn in
  // the loaded styles.
  preferences = model->getPreferences();
  scrollImage->setDrawingPreferences(preferences);
  fc->updateLateralPanel();
}

bool Actions::writeShapes(const std::string& filename, const std::vector<baseShape*>& shapes) {
  // A failed write is reported here, so callers need only the result.
  if (fc->writePolygons(filename, shapes)) return true;
  showMessage("The annotation could not be saved in " + filename + ".");
  return false;
}

bool Actions::writePoligons(std::string filename) {
  // Only a successful write of the canvas's current shapes moves the saved snapshot, so after a
  // failure the changes still count as unsaved.
  polygonsModel = scrollImage->getPolygonsNew();
  if (!writeShapes(filename, polygonsModel)) return false;
  recordShapesAsSaved();
  return true;
}

// Unlike writePoligons, this never updates the saved snapshot, whatever shapes it writes.
void Actions::writePoligonsXML(std::string filename, std::vector<baseShape*> pol) { writeShapes(filename, pol); }

bool Actions::saveAnnotation() {
  // Suggests the picture's base name with .xml in the model's XML folder. An empty file means the
  // dialog was cancelled, which counts as not saved.
  const std::string file = DialogChoosers::chooseSaveFile(
      fc->getMainWindow(), "Please choose a XML file", model->get_xml_folder(),
      AnnotationPath::pictureBaseName(model->getImageName()) + ".xml",
      {DialogChoosers::makeFilter("Any files", {"*"}), DialogChoosers::makeFilter("XML", {"*.xml"})}, true);
  return !file.empty() && writePoligons(file);
}

// ---------------------------------------------------------------- unsaved work

bool Actions::hasUnsavedChanges() { return savedShapes.differ(scrollImage->getPolygonsNew()); }

bool Actions::mayDropShapes(UnsavedWorkQuestion::Command command) {
  // Answers true when nothing is unsaved, when the user discards, or when the user saves and the
  // save succeeds. Cancelling, or a save that fails or is cancelled, answers false so that the
  // caller stops.
  if (!hasUnsavedChanges()) return true;
  switch (UnsavedWorkQuestion::ask(fc->getMainWindow(), command)) {
    case UnsavedWorkQuestion::Answer::Save:
      return saveAnnotation();
    case UnsavedWorkQuestion::Answer::Discard:
      return true;
    case UnsavedWorkQuestion::Answer::Cancel:
      break;
  }
  return false;
}

void Actions::recordShapesAsSaved() { savedShapes.record(scrollImage->getPolygonsNew()); }

bool Actions::replaceShapes(std::vector<baseShape*> found, int nextId) {
  // Takes ownership of found. When the user keeps the current shapes, the new ones are deleted
  // here; otherwise the old ones are freed through clearPolygonsModel, which records the emptied
  // canvas as saved, so the shapes found count as unsaved afterwards.
  if (!mayDropShapes(UnsavedWorkQuestion::Command::ReplaceShapes)) {
    for (baseShape* shape : found) delete shape;
    return false;
  }
  clearPolygonsModel();
  polygonsModel = std::move(found);
  scrollImage->setPolygonsModel(polygonsModel);
  scrollImage->setIdDraw(nextId);
  scrollImage->updateDraw();
  return true;
}

// ---------------------------------------------------------------- shapes

int Actions::nextFreeId() { return ShapeIds::next(scrollImage->getPolygonsNew()); }

void Actions::updateLateralPanel() {
  fc->updateLateralPanel();
  scrollImage->setIdDraw(nextFreeId());
}

void Actions::clearPolygonsModel() {
  // The canvas frees the shapes and, first, every reference it keeps to
  // them (selection, history, copied region, shapes being drawn).
  const int nextId = scrollImage->getIdDraw();
  scrollImage->polygonsClear();
  if (ProgramProfile::current().clearingKeepsNextId) scrollImage->setIdDraw(nextId);
  polygonsModel.clear();
  scrollImage->updateDraw();
  // The empty canvas is recorded as saved, so clearing alone never raises the unsaved-work
  // question.
  recordShapesAsSaved();
}

void Actions::unselectedAllObjects() {
  // Clears both the canvas's selection list and the flag on each shape; null entries are skipped.
  scrollImage->resetPolygonsModelSelected();
  polygonsModel = scrollImage->getPolygonsNew();
  for (baseShape* shape : polygonsModel)
    if (shape != nullptr) shape->setSelected(false);
  scrollImage->setPolygonsModel(polygonsModel);
}

void Actions::updateDrawingPreferences(Preferences* p) {
  preferences = p;
  scrollImage->setDrawingPreferences(p);
}

void Actions::updateDraw() { scrollImage->updateDraw(); }

void Actions::showMessage(std::string m) { fc->showMessage(m); }

// ---------------------------------------------------------------- view

void Actions::fit() { scrollImage->fit(); }
void Actions::reset() { scrollImage->reset(); }
void Actions::redo() { scrollImage->redo(); }
void Actions::undo() { scrollImage->undo(); }

void Actions::setButtonCircles(bool on) { scrollImage->setButtonCircles(on); }
void Actions::setButtonFreeHand(bool on) { scrollImage->setButtonFreeHand(on); }
void Actions::setButtonSelectRectangle(bool on) { scrollImage->setButtonSelectRectangle(on); }
void Actions::setButtonPoint(bool on) { scrollImage->setButtonPoint(on); }
void Actions::setButtonLine(bool on) { scrollImage->setButtonRule(on); }
void Actions::setButtonAngle(bool on) { scrollImage->setButtonAngle(on); }

void Actions::setButtonPointDraw(bool on) {
  scrollImage->setButtonPointDraw(on);
  // Called whichever way the button was switched.
  scrollImage->finishPointDraw();
}

void Actions::setButtonSelect(bool on) {
  // Any selection is cleared first, whether selecting is switched on or off.
  unselectedAllObjects();
  scrollImage->setButtonSelect(on);
}

// ---------------------------------------------------------------- panes

void Actions::setLateralPaneVisible(bool visible) {
  panedLateral->set_visible(visible);
  // The controller subscribes or unsubscribes the mini scroll after each change of visibility.
  fc->subscribeUnsubscribeMiniScroll();
}

void Actions::on_buttonShowPaned_clicked() {
  panedLateral->set_visible(!panedLateral->get_visible());
  if (ProgramProfile::current().traces.sidePaneToggle)
    std::cout << "on_buttonShowPaned_clicked(): visible: " << panedLateral->get_visible() << std::endl;
  // Toggling the side pane always closes the table. Only opening the pane unselects the toolbar
  // buttons.
  fc->closeTable();
  if (panedLateral->get_visible()) fc->unselectButtons();
  fc->subscribeUnsubscribeMiniScroll();
}

void Actions::resetProgram() {
  fc->resetLateralPanel();
  setLateralPaneVisible(false);
}

void Actions::resetProgramOpenLateralPanel() {
  fc->resetLateralPanel();
  // Unlike resetProgram, this leaves the side pane shown, opening it when it is hidden.
  if (!panedLateral->get_visible()) setLateralPaneVisible(true);
}

void Actions::showTable() {
  // The lower pane and its tree model are made once, on first use. Each call then clears the
  // selection and refills the table before showing the pane.
  if (!bottom) {
    bottom = std::make_unique<PanedBottom>(panedbottom, this);
    myTreeView = bottom->getTreeView();
    createTreeModel();
  }
  unselectedAllObjects();
  fillTreeView();
  panedbottom->show();
}

void Actions::closeTable() { fc->closeTable(); }

Gtk::TreeIter Actions::getSelectedRow() {
  const std::vector<baseShape*> selected = scrollImage->getPolygonsModelSelected();
  // Answers the row whose id matches the first selected shape. The iterator is empty when nothing
  // is selected, when the table has no model or id column, or when no row matches.
  if (selected.empty() || !refTreeModel || idColumn == nullptr) return {};
  const int id = selected.front()->getId();
  for (const Gtk::TreeIter& row : refTreeModel->children())
    if ((*row)[*idColumn] == id) return row;
  return {};
}

void Actions::selectedObject(Gtk::TreeIter iter) {
  if (!iter || idColumn == nullptr) return;
  const int id = (*iter)[*idColumn];
  unselectedAllObjects();
  polygonsModel = scrollImage->getPolygonsNew();
  for (baseShape* shape : polygonsModel) {
    // Only the first visible shape with the row's id is selected, and the view is focused on its
    // position; hidden shapes are skipped, and with no match the selection stays empty.
    if (shape == nullptr || !shape->getVisible() || shape->getId() != id) continue;
    shape->setSelected(true);
    scrollImage->setPolygonsModelSelected({shape});
    scrollImage->setFocus(shape->getX(), shape->getY());
    break;
  }
  scrollImage->setPolygonsModel(polygonsModel);
}

void Actions::subscribe(bool flag) {
  // Does nothing before the table exists.
  if (!bottom) return;
  if (flag)
    bottom->subscribe();
  else
    bottom->unsubscribe();
}

// ---------------------------------------------------------------- program-specific use cases

void Actions::aboutUs(Gtk::Window*) {}

void Actions::runAboutDialog(Gtk::AboutDialog& dialog, Gtk::Window* parent) {
  if (parent != nullptr) dialog.set_transient_for(*parent);
  // Without a logo of its own the box would show the toolkit's missing-image
  // icon.
  const std::string& icon = ProgramProfile::current().iconFile;
  try {
    // The logo is read at 96x96 pixels. A missing or unreadable icon is printed, and the dialog is
    // shown without it.
    dialog.set_logo(Gdk::Pixbuf::create_from_file(icon, 96, 96));
  } catch (const Glib::Error& ex) {
    std::cerr << "The program icon " << icon << " could not be read: " << ex.what().raw() << std::endl;
  }
  const int response = dialog.run();
  // Close, Cancel and closing the window hide the dialog; any other response leaves it shown and
  // prints a line.
  if (response == Gtk::RESPONSE_CLOSE || response == Gtk::RESPONSE_CANCEL || response == Gtk::RESPONSE_DELETE_EVENT)
    dialog.hide();
  else
    std::cout << "Unexpected response!" << std::endl;
}
// Prints a line only; no file is written.
void Actions::saveCSV(std::string) { std::cout << "Storing CSV File: " << std::endl; }
void Actions::saveCSVSample(PreferencesSample*) { std::cout << "Storing CSV File: " << std::endl; }
void Actions::processDirImages(std::string, std::string, std::string, bool, int, int, int) {}
void Actions::trainClassifier(std::vector<std::string>, std::string, std::string, int) {}
void Actions::loadClassifier(std::string) {}
void Actions::fillTreeView() {}
void Actions::classify(int, int) {}
void Actions::runAlgorithm1(std::string, int, int, int, int) {}
// Always answers an empty list of shapes.
std::vector<baseShape*> Actions::getPolygonsAlgorithm1(std::string, int, int, int, int) { return {}; }
void Actions::createTreeModel() {}
