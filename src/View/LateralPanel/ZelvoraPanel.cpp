/*
 * The panel for the cell-detection program: it runs detection and the classifier with the diameter
 * limits in force and marks the selected shapes with a stage class, another class or a nucleus
 * type. It also hides or selects shapes, deletes, splits, completes and merges regions, and runs a
 * second pass for smaller cells with its own minimum. Every tool reads the canvas's shape list or
 * selection, changes the shapes, and hands the list back to the canvas or redraws it. The panel
 * subscribes to the canvas so that update() sees ArcFinished, which ends a split or complete armed
 * by its toggle. updateText keeps the smaller-cell minimum (dimsmaller) more than 10 pixels below
 * the detection minimum.
 */
#include "ZelvoraPanel.h"

#include <iostream>
#include <optional>
#include <utility>
#include <vector>

#include "Actions.h"
#include "ControllerFachade.h"
#include "NotifyCode.h"
#include "Preferences.h"
#include "RegionTools.h"
#include "ScrollImage.h"

namespace {
// The four stages have fixed buttons; the other-class list starts after them.
constexpr std::size_t fixedStages = 4;
// The other-class list's rows before the user's classes.
constexpr int blankRow = 0;
// Choosing this row sets class 0 on the selection, taking its class away.
constexpr int withoutClassRow = 1;
}  // namespace

// The limits are read from the settings again, since the base constructor worked with its
// defaults; the smaller-cell minimum starts at half the minimum, e.g. 200 gives 100.
ZelvoraPanel::ZelvoraPanel(Actions* actions, Gtk::Paned* paned, Gtk::Paned* panedbottom,
                           Glib::RefPtr<Gtk::Builder> builder, ControllerFachade* fc)
    : PanelDiameters(actions, paned, panedbottom, builder, fc) {
  preferences = fc->getPreferences();
  mindim = preferences->getMinimumDiameter();
  maxdim = preferences->getMaximumDiameter();
  dimsmaller = mindim / 2;
  lookUp(species, "speciesname");
  lookUp(buttonRun, "buttonRun");
  lookUp(buttonRunClassifier, "classifier");
  lookUp(buttonShowtable, "table");
  lookUp(okcalibration, "buttonOkCalibration");
  lookUp(buttonRunSmaller, "buttonRun2");
  lookUp(buttonUndo, "buttonUndo");
  lookUp(entryminsmaller, "entryMinDim1");
  lookUp(unitysmaller, "parametrosValue1");
  lookUp(splitRegion, "buttonRunSplitRegion");
  lookUp(mergeRegion, "buttonRunMergeRegions");
  lookUp(completeRegion, "buttonRunCompleteRegion");
  lookUp(suprRegion, "buttonRunSuprRegions");
  lookUp(hidecells, "buttonHideContours");
  lookUp(hidecellswithnucleus, "buttonHidenucleus");
  lookUp(hidecellswithoutnucleus, "buttonHidewithout");
  lookUp(selectRegions, "selectAll");
  lookUp(alveolo, "alveolo");
  lookUp(viteline, "viteline");
  lookUp(hydrated, "hydrated");
  lookUp(voidclass, "void");
  lookUp(otherclass, "comboothercategories");
  lookUp(cn, "cn");
  lookUp(sn, "sn");
  // With any widget missing, no handler is connected, the class list stays unfilled and the panel
  // is not subscribed to the canvas.
  if (!hasAllWidgets()) return;
  showSpecies();

  // Binds a button's click to a member handler of this panel; toggle buttons pass here too, as
  // they are buttons.
  const auto connect = [this](Gtk::Button* button, void (ZelvoraPanel::*handler)()) {
    button->signal_clicked().connect([this, handler] { (this->*handler)(); });
  };
  buttonShowtable->signal_clicked().connect([this] { onButtonShowTablePress(); });
  connect(buttonRun, &ZelvoraPanel::onButtonRunPress);
  connect(buttonRunClassifier, &ZelvoraPanel::onButtonRunClassifierPress);
  connect(okcalibration, &ZelvoraPanel::onButtonOkCalibrationPress);
  connect(splitRegion, &ZelvoraPanel::onButtonSplitRegionPress);
  connect(mergeRegion, &ZelvoraPanel::onButtonMergeRegionsPress);
  connect(completeRegion, &ZelvoraPanel::onButtonCompleteRegionPress);
  connect(suprRegion, &ZelvoraPanel::onButtonSuprRegionPress);
  connect(hidecells, &ZelvoraPanel::onButtonHideCellsPress);
  connect(hidecellswithnucleus, &ZelvoraPanel::onButtonHideCellsWithNucleusPress);
  connect(hidecellswithoutnucleus, &ZelvoraPanel::onButtonHideCellsWithoutNucleusPress);
  connect(selectRegions, &ZelvoraPanel::onButtonSelectRegionsPress);
  connect(voidclass, &ZelvoraPanel::onButtonVoidClassPress);
  connect(alveolo, &ZelvoraPanel::onButtonAlveoloPress);
  connect(viteline, &ZelvoraPanel::onButtonVitelinePress);
  connect(hydrated, &ZelvoraPanel::onButtonHydratedPress);
  // The class list reports a changed row, not a click.
  otherclass->signal_changed().connect([this] { onOtherClassChanged(); });
  connect(cn, &ZelvoraPanel::onButtonConNucleoPress);
  connect(sn, &ZelvoraPanel::onButtonSinNucleoPress);
  connect(buttonRunSmaller, &ZelvoraPanel::onButtonRunSmallerPress);
  connect(buttonUndo, &ZelvoraPanel::onButtonUndoSmallerCellsPress);
  // Enter in the smaller-cell field, or leaving it with a changed text, takes the value; the text
  // in force is dimsmaller as the diameter fields show lengths.
  takeOnEnterOrLeave(entryminsmaller, [this] { onMinDiameterSmallerChanged(); },
                     [this] { return lengthText(dimsmaller); });

  fillOtherClasses(preferences->getClassNamesPreferences());
  scrollImage->subscribe(this);
  // The canvas's minimum region size is the smaller-cell minimum here, replacing the detection
  // minimum the base constructor set.
  scrollImage->setMinimumRegionSize(dimsmaller);
  scrollImage->setMoveObjects(false);
}

ZelvoraPanel::~ZelvoraPanel() { scrollImage->unsubscribe(this); }

// A negative active index means no species is selected and gives an empty name; otherwise the
// index is used on the problem names as it stands.
std::string ZelvoraPanel::activeSpeciesName(Preferences& preferences) {
  const int active = preferences.getValidProblemActive();
  return active < 0 ? "" : preferences.getProblemNames()[active];
}

void ZelvoraPanel::showSpecies() { species->set_text(activeSpeciesName(*preferences)); }

// Rows 0 and 1 are the blank and "Without class" entries; the class names are listed from index 4
// on, so a list of six names adds rows 2 and 3 for names 4 and 5.
void ZelvoraPanel::fillOtherClasses(const std::vector<std::string>& classNames) {
  otherclass->remove_all();
  otherclass->append(" ");
  otherclass->append("Without class");
  for (std::size_t i = fixedStages; i < classNames.size(); ++i) otherclass->append(classNames[i]);
  otherclass->set_active(blankRow);
}

// ---------------------------------------------------------------- detection and classification

void ZelvoraPanel::onButtonRunPress() {
  // With a minimum of 200 the search below covers 300 up to the maximum.
  closeTable();
  // Detection looks for cells from one and a half times the minimum, which
  // keeps small fragments out; the smaller-cell pass covers the rest.
  actions->runAlgorithm1("", mindim + mindim / 2, maxdim, 0, 0);
}

// The classifier needs an active species; without one the user is told and nothing runs.
void ZelvoraPanel::onButtonRunClassifierPress() {
  if (preferences->getValidProblemActive() < 0) {
    fc->showMessage(
        "There is not any species selected. Go to preference submenu and select a species or incorporate a new "
        "species on the system");
    return;
  }
  actions->classify(mindim, maxdim);
}

// Pressing OK leaves the entry first, which takes the factor typed; a factor
// refused there stays shown as refused.
void ZelvoraPanel::onButtonOkCalibrationPress() {
  // Text that still shows the factor in force takes nothing, so the factor stays as it is.
  if (entryCalibration->get_text() != calibrationText()) onEntryCalibrationChanged();
}

// ---------------------------------------------------------------- classes, marks, hiding, selection

void ZelvoraPanel::markSelected(const std::function<void(baseShape*)>& mark) {
  // Closing the table empties the canvas's selection: take it first.
  const std::vector<baseShape*> selected = scrollImage->getPolygonsModelSelected();
  // The table is closed even when the selection is empty.
  closeTable();
  if (selected.empty()) return;
  for (baseShape* shape : selected) {
    mark(shape);
    // Each marked shape leaves the selection, and the list is emptied after the loop, so no shape
    // stays flagged outside it.
    shape->setSelected(false);
  }
  scrollImage->resetPolygonsModelSelected();
  scrollImage->updateDraw();
}

// The four stage buttons set classes 1 to 4; the nucleus buttons below set type 1 (with nucleus)
// or 0 (without).
void ZelvoraPanel::onButtonAlveoloPress() {
  markSelected([](baseShape* s) { s->setClase(1); });
}
void ZelvoraPanel::onButtonVitelinePress() {
  markSelected([](baseShape* s) { s->setClase(2); });
}
void ZelvoraPanel::onButtonHydratedPress() {
  markSelected([](baseShape* s) { s->setClase(3); });
}
void ZelvoraPanel::onButtonVoidClassPress() {
  markSelected([](baseShape* s) { s->setClase(4); });
}
void ZelvoraPanel::onButtonConNucleoPress() {
  markSelected([](baseShape* s) { s->setType(1); });
}
void ZelvoraPanel::onButtonSinNucleoPress() {
  markSelected([](baseShape* s) { s->setType(0); });
}

void ZelvoraPanel::onOtherClassChanged() {
  const int row = otherclass->get_active_row_number();
  // The blank row marks nothing; this is also how the reset to it below ends.
  if (row <= blankRow) return;
  // Row 1 takes the class away; row r from 2 on is class r + 3, the user's
  // classes after the four stages.
  const int clase = row == withoutClassRow ? 0 : row + 3;
  // For example, row 2, the first user class (name 4), gives class 5.
  markSelected([clase](baseShape* s) { s->setClase(clase); });
  // Going back to the blank row lets the same class be chosen again; the change this emits returns
  // at the check above.
  otherclass->set_active(blankRow);
}

// Deleted as the Delete key deletes, so that undo takes it back.
void ZelvoraPanel::onButtonSuprRegionPress() {
  // Closing the table empties the canvas's selection: take it first.
  const std::vector<baseShape*> selected = scrollImage->getPolygonsModelSelected();
  closeTable();
  // An empty selection deletes nothing, though the table was closed.
  if (!selected.empty()) scrollImage->deleteItems(selected);
}

// The toggle on hides every shape `touches` accepts; off, it shows them again except the deleted
// ones. The label then offers the opposite action.
void ZelvoraPanel::hideShapes(Gtk::ToggleButton* toggle, const std::function<bool(baseShape*)>& touches,
                              const char* labelOn, const char* labelOff) {
  std::vector<baseShape*> shapes = scrollImage->getPolygonsNew();
  const bool hide = toggle->get_active();
  for (baseShape* shape : shapes) {
    if (!touches(shape)) continue;
    if (hide)
      shape->setVisible(false);
    else if (!shape->getDeleted())
      shape->setVisible(true);
  }
  toggle->set_label(hide ? labelOn : labelOff);
  // The changed list goes back to the canvas before the redraw.
  scrollImage->setPolygonsModel(shapes);
  scrollImage->updateDraw();
}

void ZelvoraPanel::onButtonHideCellsPress() {
  hideShapes(
      hidecells, [](baseShape*) { return true; }, "Show all", "Hide all");
}

void ZelvoraPanel::onButtonHideCellsWithNucleusPress() {
  hideShapes(
      hidecellswithnucleus, [](baseShape* s) { return s->getType() == 1; }, "Show with nucleus", "Hide with nucleus");
}

void ZelvoraPanel::onButtonHideCellsWithoutNucleusPress() {
  hideShapes(
      hidecellswithoutnucleus, [](baseShape* s) { return s->getType() == 0; }, "Show without nucleus",
      "Hide without nucleus");
}

// Only visible shapes are flagged selected; the canvas then receives the whole list as its
// selection.
void ZelvoraPanel::onButtonSelectRegionsPress() {
  const std::vector<baseShape*> shapes = scrollImage->getPolygonsNew();
  for (baseShape* shape : shapes)
    if (shape->getVisible()) shape->setSelected(true);
  scrollImage->setPolygonsModelSelected(shapes);
}

// ---------------------------------------------------------------- refreshes

void ZelvoraPanel::updateText() {
  // showSettings reloads the minimum, so the check below sees the new one: a minimum of 200 and a
  // smaller minimum of 195 (above 190) reset it to 100.
  showSettings();
  // The smaller-cell minimum must stay clearly below the detection minimum.
  if (dimsmaller > mindim - 10) dimsmaller = mindim / 2;
  // The smaller-cell field shares the unit the diameter fields show.
  unitysmaller->set_text(unity->get_text());
  entryminsmaller->set_text(lengthText(dimsmaller));
  scrollImage->setMinimumRegionSize(dimsmaller);
  scrollImage->setMoveObjects(false);
  updateTable();
}

// After an annotation was opened: the limits, the fields and the species name.
void ZelvoraPanel::updatePanel() {
  updateText();
  showSpecies();
}

// Besides the limits and calibration, refills the class list and species name from the settings,
// which may have changed with them.
void ZelvoraPanel::setCalibration() {
  updateText();
  fillOtherClasses(preferences->getClassNamesPreferences());
  showSpecies();
}

// Clears the settings-derived content: the class list keeps only its two fixed rows, the species
// label is emptied and the smaller minimum goes back to half the minimum.
void ZelvoraPanel::resetPreferences() {
  showSettings();
  dimsmaller = mindim / 2;
  scrollImage->setMinimumRegionSize(dimsmaller);
  fillOtherClasses({});
  species->set_text("");
  scrollImage->setMoveObjects(false);
  std::cout << "resetPreferences: problem: " << preferences->getProblemActive() << std::endl;
}

// ---------------------------------------------------------------- region tools

void ZelvoraPanel::giveBack(const std::vector<baseShape*>& shapes) {
  // The canvas's next id is derived from the list before the list is handed back.
  scrollImage->setIdDraw(RegionTools::nextId(shapes));
  scrollImage->setPolygonsModel(shapes);
}

void ZelvoraPanel::armArcTool(Gtk::ToggleButton* toggle) {
  // Taken before closeTable, which empties the canvas's selection.
  std::vector<baseShape*> selected = scrollImage->getPolygonsModelSelected();
  closeTable();
  if (!toggle->get_active()) {
    // Switched off, also by hand: the arc tool no longer draws over what the
    // user does next.
    if (!splitRegion->get_active() && !completeRegion->get_active()) scrollImage->setButtonArc(false);
    return;
  }
  // With no region selected the toggle goes off again; that emits its click and runs this handler
  // in its off branch.
  if (selected.empty()) {
    toggle->set_active(false);
    return;
  }
  // The canvas's tools are restored and the toolbar released before the arc tool is switched on.
  scrollImage->restoreButtonsWithoutZoom();
  fc->unselectButtons();
  scrollImage->setButtonArc(true);
  // The first selected shape is the one the finished arc cuts.
  selected.front()->setSelected(true);
  scrollImage->setPolygonsModelSelected(selected);
}

void ZelvoraPanel::onButtonSplitRegionPress() { armArcTool(splitRegion); }

void ZelvoraPanel::onButtonCompleteRegionPress() { armArcTool(completeRegion); }

// The cut runs as one replaceShapes step: when applyArc returns no source, the step returns
// nothing and the annotation is left alone; otherwise the toggle goes off, the list goes back to
// the canvas and the added shapes replace the source.
std::string ZelvoraPanel::cutAlongFinishedArc() {
  std::vector<baseShape*> shapes = scrollImage->getPolygonsNew();
  const std::vector<baseShape*>& selected = scrollImage->getPolygonsModelSelected();
  baseShape* source = selected.empty() ? nullptr : selected.front();
  // Split wins when both toggles are on.
  Gtk::ToggleButton* toggle = splitRegion->get_active() ? splitRegion : completeRegion;
  const RegionTools::ArcTool tool =
      toggle == splitRegion ? RegionTools::ArcTool::Split : RegionTools::ArcTool::Complete;
  RegionTools::ArcOutcome outcome;
  scrollImage->replaceShapes({source}, [&]() -> std::optional<std::vector<baseShape*>> {
    outcome =
        RegionTools::applyArc(shapes, source, tool, scrollImage->getImgWidth(), scrollImage->getImgHeight(), mindim);
    if (outcome.source == nullptr) return std::nullopt;
    // Switching the toggle off runs armArcTool, which turns the arc tool off once neither toggle
    // is on.
    toggle->set_active(false);
    giveBack(shapes);
    return std::vector<baseShape*>(outcome.added.begin(), outcome.added.end());
  });
  // Only an arc that does not cross the region is reported; other outcomes return an empty text.
  if (outcome.result == RegionTools::CutResult::LineDoesNotCross) {
    toggle->set_active(false);
    return RegionTools::lineDoesNotCrossMessage(tool);
  }
  return "";
}

void ZelvoraPanel::update(int code) {
  // The base handles measuring lines and table refreshes first.
  PanelDiameters::update(code);
  if (code != ArcFinished) return;
  std::string refusal;
  // An arc finished with neither toggle on cuts nothing, but the canvas is still restored below.
  if (splitRegion->get_active() || completeRegion->get_active()) refusal = cutAlongFinishedArc();
  scrollImage->updateDraw();
  scrollImage->resetPolygonsModelSelected();
  scrollImage->restoreButtonsWithoutZoom();
  scrollImage->setMoveObjects(false);
  fc->selectButtonSelect();
  // The message comes after the canvas and toolbar are back in their usual state.
  if (!refusal.empty()) fc->showMessage(refusal);
}

void ZelvoraPanel::onButtonMergeRegionsPress() {
  const std::vector<baseShape*> selected = scrollImage->getPolygonsModelSelected();
  closeTable();
  // Fewer than two selected regions merge nothing; the selection is still cleared below.
  if (selected.size() >= 2) {
    std::vector<baseShape*> shapes = scrollImage->getPolygonsNew();
    scrollImage->replaceShapes(selected, [&]() -> std::optional<std::vector<baseShape*>> {
      regionShape* merged =
          RegionTools::mergeByHull(shapes, selected, scrollImage->getImgWidth(), scrollImage->getImgHeight());
      // When mergeByHull gives no region, the step returns nothing and the annotation is left
      // alone.
      if (merged == nullptr) return std::nullopt;
      giveBack(shapes);
      return std::vector<baseShape*>{merged};
    });
    scrollImage->updateDraw();
  }
  // Nothing stays marked selected outside the selection list.
  for (baseShape* shape : selected) shape->setSelected(false);
  scrollImage->resetPolygonsModelSelected();
}

void ZelvoraPanel::onButtonRunSmallerPress() {
  std::vector<baseShape*> shapes = scrollImage->getPolygonsNew();
  // An empty annotation adds nothing.
  if (shapes.empty()) return;
  scrollImage->setMinimumRegionSize(dimsmaller);
  closeTable();
  // Candidates range from the smaller minimum to where detection starts: 100 to 300 with a minimum
  // of 200.
  const std::vector<baseShape*> candidates = actions->getPolygonsAlgorithm1("", dimsmaller, mindim + mindim / 2, 0, 0);
  RegionTools::addSmallerCells(shapes, candidates, scrollImage->getImgWidth(), scrollImage->getImgHeight());
  giveBack(shapes);
}

// Withdraws the smaller cells from the list in place; the canvas is only redrawn, not given the
// list back.
void ZelvoraPanel::onButtonUndoSmallerCellsPress() {
  const std::vector<baseShape*> shapes = scrollImage->getPolygonsNew();
  if (shapes.empty()) return;
  scrollImage->setMinimumRegionSize(dimsmaller);
  closeTable();
  RegionTools::withdrawSmallerCells(shapes);
  scrollImage->updateDraw();
}

// A value from 3 to the minimum less 1 is taken, without asking about unsaved work or storing it
// in the settings. updateText then applies the 10-pixel rule: with a minimum of 200, a typed 195
// is accepted and then reset to 100.
void ZelvoraPanel::onMinDiameterSmallerChanged() {
  std::string shown;
  const std::optional<int> n = typedPixels(entryminsmaller, shown);
  const bool accepted = n && *n > 2 && *n < mindim;
  showValid(entryminsmaller, accepted);
  if (!accepted) return;
  entryminsmaller->set_text(shown);
  dimsmaller = *n;
  updateText();
}
