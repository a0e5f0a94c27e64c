/*
 * Runs a whole program under a scripted user from a copy of its run folder, and builds steps that
 * act on its widgets, found by id. `run` points `controller` at a local ControllerFachade only
 * while the program runs, then resets it to null. So `mainWindow`, `canvas` and the steps built
 * here may only be used inside steps played during `run`. A wait for the mapped main window always
 * goes first.
 */
#include "StartedProgramTest.h"

#include <gtkmm/button.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/viewport.h>

#include "ControllerFachade.h"
#include "ModelFachade.h"
#include "ScrollImage.h"
#include "UnsavedWorkQuestion.h"
#include "WidgetById.h"
#include "baseShape.h"

namespace fs = std::filesystem;

StartedProgramTest::StartedProgramTest(fs::path runFolder, std::string programName)
    : runFolder(std::move(runFolder)), programName(std::move(programName)) {}

void StartedProgramTest::SetUp() { fs::copy(runFolder, temp.work(), fs::copy_options::recursive); }

int StartedProgramTest::run(std::vector<ScriptedUser::Step> steps, unsigned seconds) {
  ControllerFachade program;
  controller = &program;
  // Put first so that no later step looks up widgets before the main window is shown.
  steps.insert(steps.begin(), ScriptedUser::waitFor([&program] {
                 Gtk::Window* window = program.getMainWindow();
                 return window != nullptr && window->get_mapped();
               }));
  ScriptedUser user(std::move(steps), seconds);
  std::string name = programName;
  // `showMainWindow` takes non-const char pointers, so argv points into a local copy of the name,
  // which lives until the call returns.
  char* argv[] = {name.data(), nullptr};
  const int status = program.showMainWindow(1, argv);
  EXPECT_TRUE(user.finished()) << "the program ended before every step was played";
  EXPECT_FALSE(user.timedOut());
  messages.insert(messages.end(), user.messages().begin(), user.messages().end());
  // `program` is destroyed on return, so the pointer must not outlive this call.
  controller = nullptr;
  return status;
}

Gtk::Window& StartedProgramTest::mainWindow() { return *controller->getMainWindow(); }

ScrollImage* StartedProgramTest::canvas() {
  auto* viewport = findById<Gtk::Viewport>(mainWindow(), "viewport");
  // Null when there is no viewport, or when its child is not a ScrollImage.
  return viewport != nullptr ? dynamic_cast<ScrollImage*>(viewport->get_child()) : nullptr;
}

ScriptedUser::Step StartedProgramTest::choose(const std::string& id) {
  return ScriptedUser::later([this, id] {
    auto* item = findById<Gtk::MenuItem>(mainWindow(), id);
    ASSERT_NE(item, nullptr) << id;
    item->activate();
  });
}

ScriptedUser::Step StartedProgramTest::detectAndClassify(std::vector<int>& classes) {
  return ScriptedUser::later([this, &classes] {
    // The run button detects shapes first; the menu item then classifies them. Only visible shapes
    // are appended, in the canvas's order.
    findById<Gtk::Button>(mainWindow(), "buttonRun")->clicked();
    findById<Gtk::MenuItem>(mainWindow(), "Classify")->activate();
    for (baseShape* shape : canvas()->getPolygonsNew())
      if (shape->getVisible()) classes.push_back(shape->getClase());
  });
}

ScriptedUser::Step StartedProgramTest::answerUnsavedQuestion(int response) {
  return ScriptedUser::answerQuestion(UnsavedWorkQuestion::text, response);
}

void StartedProgramTest::writeAnnotation(const fs::path& file, const std::string& picture, int width, int height,
                                         const std::vector<baseShape*>& shapes) {
  Model::ModelFachade writer;
  writer.setImageProperties(picture, width, height);
  EXPECT_TRUE(writer.writePolygons(file.string(), shapes)) << file;
  // The shapes are deleted even when writing fails, so the caller must not use them afterwards.
  for (baseShape* shape : shapes) delete shape;
}
