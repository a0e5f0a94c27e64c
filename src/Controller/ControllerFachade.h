#ifndef CONTROLLERFACHADE_H
#define CONTROLLERFACHADE_H

#include <memory>
#include <string>
#include <vector>

namespace Gtk {
class Window;
}
namespace Model {
class AnnotationRead;
class ModelFachade;
}
namespace View {
class ViewFachade;
}
class Preferences;
class ImageClass;
class baseShape;
class DirTools;

// The meeting point of view and model: the view side asks it for the main
// window, message boxes, the current settings and image, panel refreshes and
// annotation files; it forwards to the model or the view facade. It also runs
// the settings-folder start-up and reset.
class ControllerFachade {
 public:
  ControllerFachade();
  virtual ~ControllerFachade();
  ControllerFachade(const ControllerFachade&) = delete;
  ControllerFachade& operator=(const ControllerFachade&) = delete;

  // Runs the main window until it closes; returns the application's status.
  // The program works in its run folder (RunFolder): the working folder when
  // it holds every interface file the program reads at start, else the
  // folder of the program's executable. Where neither holds them all, or one
  // cannot be used, a message window names the file and where it was looked
  // for, and the status is 1.
  int showMainWindow(int argc, char** argv);

  // Finds, creates or fills the settings folder and reads its preferences.
  void loadPreferences(int algorithm);
  // Empties the settings folder (removes it and makes it again).
  void removePreferences();

  void showMessage(std::string text);
  // Says that the preferences file `file` was refused and why, naming it by
  // its absolute path, then `wayBack`: the settings now in force and how to
  // have the file in force.
  void showPreferencesRefusal(const std::string& file, const std::string& refusal, const std::string& wayBack);
  // OK/Cancel question; 1 for OK, 0 otherwise.
  int showMessageCancelQuit(std::string text);

  Gtk::Window* getMainWindow();
  Model::ModelFachade* getModel() { return fm.get(); }
  Preferences* getPreferences();
  ImageClass* getImageClass();
  // Reads an annotation file whole for the open picture; nothing changes
  // until it is taken.
  Model::AnnotationRead readPoligonsXML(std::string file);
  // Takes a file that was read: its picture record and calibration become
  // the model's; answers its shapes.
  std::vector<baseShape*> getPoligonsXML(Model::AnnotationRead& read);
  // True only when the annotation file was written completely.
  bool writePolygons(std::string file, std::vector<baseShape*> shapes);

  double getCalibration();
  double get_calibration_f() { return getCalibration(); }
  bool isCalibrationActive();
  void setCalibrationActive(bool active);
  void setCalibration(double factor);
  void set_calibration_f(double factor) { setCalibration(factor); }
  std::string get_folder_f();
  std::string get_file1_f();
  std::string get_file2_f();
  void set_image_folder(std::string folder);
  void set_xml_folder(std::string folder);
  void set_csv_folder(std::string folder);
  void setImageProperties(std::string name, double width, double height);
  // The canvas's picture size in pixels; 0 before the window is built.
  double getImgWidth();
  double getImgHeight();

  void unselectButtons();
  void selectButtonSelect();
  void closeTable();
  void resetLateralPanel();
  void updateLateralPanel();
  void setCalibrationPanel();
  void subscribeUnsubscribeMiniScroll();
  void resetPreferences();

 private:
  // Makes the run folder the working folder, before anything reads a file by
  // a relative path; answers why the program cannot start, or nothing.
  std::string enterRunFolder();
  // Reads the settings folder's preferences file; false when it cannot be
  // read, which leaves the settings of a first start in force and is
  // reported with the way to have the file in force again.
  bool readSettingsFile(const std::string& file);
  // Gives a seeding program's settings folder what a first start gives it:
  // the shipped preferences file and the default classifiers of species
  // "A"; files already there are kept.
  void seedSettingsFolder(const DirTools& tools);

  // Declared model first so the view, whose parts hold pointers into the
  // model's settings and image, is destroyed first.
  std::unique_ptr<Model::ModelFachade> fm;
  std::unique_ptr<View::ViewFachade> fv;
};

#endif
