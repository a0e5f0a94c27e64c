#include "ViewFachade.h"

#include <glibmm/main.h>
#include <gtkmm/builder.h>

#include <iostream>
#include <type_traits>

#include "Actions.h"
#include "BuilderWidget.h"
#include "CommandErrorReport.h"
#include "ControllerFachade.h"
#include "Draw.h"
#include "ImageClass.h"
#include "InterfaceFile.h"
#include "Menu.h"
#include "MessageBox.h"
#include "Preferences.h"
#include "Panel.h"
#include "ProgramProfile.h"
#include "ScrollImage.h"
#include "ToolbarHorizontal.h"
#include "UnsavedWorkQuestion.h"
#include "ViewProfile.h"
#include "miniScrollImage.h"

namespace View {

ViewFachade::ViewFachade(ControllerFachade* fc) : fc(fc) {}

ViewFachade::~ViewFachade() {
  // A message not told yet would be told by a facade that is gone.
  messageOverWindow.disconnect();
  // The parts hold pointers to one another and to the canvas: drop the
  // users before what they use, and the window last.
  delete menuClass;
  delete toolbar;
  delete panel;
  delete actions;
  delete scrollImageMini;
  // The annotation on the canvas ends with the program.
  if (scrollImage != nullptr) scrollImage->polygonsClear();
  delete scrollImage;
  delete draw;
  delete window1;
}

void ViewFachade::createApplication(int argc, char** argv) {
  // Each start is a program of its own with its own window, on a desktop's
  // session bus as without one: a unique application would hand a second
  // start to the running instance, or wait on one that does not answer.
  application = Gtk::Application::create(argc, argv, ProgramProfile::current().applicationId,
                                         Gio::APPLICATION_NON_UNIQUE);
}

std::vector<std::string> ViewFachade::startInterfaceFiles() {
  std::vector<std::string> files = {mainWindowFile};
  const ViewProfile& profile = ViewProfile::current();
  if (profile.makePanel) files.push_back(profile.sidePanelFile);
  return files;
}

int ViewFachade::startWindow(int argc, char** argv) {
  createApplication(argc, argv);
  if (!loadGlade()) return tellStartRefused(startFault);
  errorReport = std::make_unique<CommandErrorReport>(window1);
  startScrollImage();
  if (!startLateralPanel()) return tellStartRefused(startFault);
  fc->loadPreferences(preferences->getAlgorithm());
  actions->loadClassifier("ViewFachada");
  return application->run(*window1);
}

int ViewFachade::refuseStart(int argc, char** argv, const std::string& reason) {
  createApplication(argc, argv);
  return tellStartRefused(reason);
}

int ViewFachade::tellStartRefused(const std::string& reason) {
  std::cerr << "The program cannot start: " << reason << std::endl;
  runMessageBox(nullptr, "The program cannot start", reason, Gtk::MESSAGE_ERROR, Gtk::BUTTONS_OK);
  return 1;
}

bool ViewFachade::loadGlade() {
  std::string failure;
  refBuilder2 = loadInterfaceFile(mainWindowFile, &failure);
  // Every missing widget is named before start-up gives up.
  std::vector<std::string> missing;
  const auto lookUp = [&](const char* id, auto*& widget) {
    widget = findBuilderWidget<std::remove_pointer_t<std::decay_t<decltype(widget)>>>(refBuilder2, id);
    if (widget == nullptr) missing.emplace_back(id);
  };
  lookUp("viewportPaned", viewportPaned);
  lookUp("viewportpaned2", viewportPaned2);
  lookUp("paned2", panedMini);
  lookUp("panedLateral", panedLateral);
  lookUp("paned1", paned1);
  lookUp("window1", window1);
  lookUp("viewport", viewport1);
  lookUp("menu", menu);
  lookUp("vBoxPaned", vBoxPaned);
  lookUp("statusbar", statusBar);
  if (missing.empty()) return true;
  startFault = interfaceFileFault(mainWindowFile, failure, missing);
  return false;
}

void ViewFachade::startScrollImage() {
  const ProgramProfile& profile = ProgramProfile::current();
  preferences = fc->getPreferences();
  if (profile.traces.startAlgorithm)
    std::cout << "startScrollImage: algorithm: " << preferences->getAlgorithm() << std::endl;
  ImageClass* image = fc->getImageClass();
  image->setFilename(profile.startImage);
  draw = ViewProfile::current().makeDraw(image);
  scrollImage = new ScrollImage(image, draw);
  // The canvas printed why; the user, who sees an empty canvas, is told too.
  if (!scrollImage->getLoadFailure().empty()) tellOnceWindowIsUp(scrollImage->getLoadFailure());
  scrollImageMini = new miniScrollImage(scrollImage);
  scrollImage->setPointsInRegion(profile.canvas.pointsJoinRegions);
  scrollImage->setPointsOutRegion(true);
  scrollImage->setDrawingPreferences(preferences);
  scrollImageMini->show();
  viewport1->add(*scrollImage);
  scrollImage->show();
  window1->set_title(profile.windowTitle);
  try {
    window1->set_icon_from_file(profile.iconFile);
  } catch (const Glib::Error& ex) {
    std::cerr << "The program icon " << profile.iconFile << " could not be read: " << ex.what().raw() << std::endl;
  }
}

bool ViewFachade::startLateralPanel() {
  const ViewProfile& profile = ViewProfile::current();
  panedMini->show();
  actions = profile.makeActions(scrollImage, fc, panedLateral, paned1);
  if (profile.makePanel) {
    std::string failure;
    refBuilderPanedLateral = loadInterfaceFile(profile.sidePanelFile, &failure);
    paned = findBuilderWidget<Gtk::Paned>(refBuilderPanedLateral, profile.sidePanelRoot.c_str());
    if (paned == nullptr) {
      startFault = interfaceFileFault(profile.sidePanelFile, failure, {profile.sidePanelRoot});
      return false;
    }
    viewportPaned2->add(*paned);
    panel = profile.makePanel(actions, paned, paned1, refBuilderPanedLateral, fc);
    if (!panel->hasAllWidgets()) {
      startFault = interfaceFileFault(profile.sidePanelFile, "", panel->missingWidgets());
      return false;
    }
  }
  actions->setStatusBar(statusBar);
  toolbar = new ToolbarHorizontal(refBuilder2, actions,
                                  {profile.hiddenToolbarButtons(preferences->getAlgorithm()),
                                   profile.resetRefreshesPanel, profile.toolbarHasLineAndAngle});
  if (profile.makeMenu)
    menuClass = profile.makeMenu(actions, menu, refBuilder2, fc);
  else
    menu->hide();
  window1->signal_delete_event().connect(sigc::mem_fun(*this, &ViewFachade::onCloseRequest), false);
  window1->set_focus_child(*scrollImage);
  panedLateral->hide();
  paned1->hide();
  viewportPaned->add(*scrollImageMini);
  return true;
}

bool ViewFachade::onCloseRequest(GdkEventAny*) {
  return !actions->mayDropShapes(UnsavedWorkQuestion::Command::Quit);
}

void ViewFachade::tellOnceWindowIsUp(const std::string& message) {
  // A message box before the window would stand alone on the screen. It runs
  // a loop of its own, so it is run from the main loop rather than inside
  // the window's map handler.
  windowShown = window1->signal_map().connect([this, message] {
    messageOverWindow = Glib::signal_idle().connect([this, message] {
      fc->showMessage(message);
      return false;
    });
    windowShown.disconnect();
  });
}

void ViewFachade::unselectButtonsView() {
  if (toolbar != nullptr) toolbar->resetButtons();
}

void ViewFachade::selectButtonSelect() {
  if (toolbar != nullptr) toolbar->setButtonSelect();
}

void ViewFachade::closeTableView() {
  if (panel != nullptr) panel->closeTable();
}

void ViewFachade::resetLateralPanelView() {
  if (panel != nullptr) panel->resetPanel();
  if (toolbar != nullptr && ViewProfile::current().panelResetReleasesToolbar) toolbar->resetButtons();
}

void ViewFachade::updateLateralPanelView() {
  if (panel != nullptr) panel->updatePanel();
}

void ViewFachade::setCalibrationPanelView() {
  if (panel != nullptr) panel->setCalibration();
  if (draw != nullptr) draw->setPreferences(preferences);
}

void ViewFachade::subscribeUnsubscribeMiniScrollView() {
  if (scrollImageMini == nullptr || panedLateral == nullptr) return;
  if (panedLateral->get_visible())
    scrollImageMini->subscribe();
  else
    scrollImageMini->unsubscribe();
}

void ViewFachade::resetPreferences() {
  if (draw != nullptr) draw->setPreferences(preferences);
  if (panel != nullptr) panel->resetPreferences();
}

}  // namespace View
