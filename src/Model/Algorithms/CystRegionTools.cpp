/*
 * Works the cyst corrections on the shared shape list through type codes: removeInner, addCysts,
 * applyArc and merge each stamp what they touch, and remark reads those codes back, so the four
 * Remark constants pair up as undo and redo of one change. Ids for new regions come from ShapeIds
 * or RegionTools::nextId, built over the list before anything is appended. Width and height scale
 * the shapes' coordinates to pixels for every inside, area and hull test.
 */
#include "CystRegionTools.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "ShapeIds.h"

// Undoing a false positive shows the hidden FalsePositive shapes again as FalsePositiveRestored;
// its redo hides every FalsePositiveRestored shape as FalsePositive, whatever its visibility.
const CystRegionTools::Remark CystRegionTools::undoFalsePositive{FalsePositive, true, false, FalsePositiveRestored,
                                                                 true};
const CystRegionTools::Remark CystRegionTools::redoFalsePositive{FalsePositiveRestored, false, false, FalsePositive,
                                                                 false};
// Undoing added cysts hides the visible AddedCyst shapes as AddedCystWithdrawn; redo shows the
// hidden AddedCystWithdrawn ones again as AddedCyst.
const CystRegionTools::Remark CystRegionTools::undoAddedCysts{AddedCyst, true, true, AddedCystWithdrawn, false};
const CystRegionTools::Remark CystRegionTools::redoAddedCysts{AddedCystWithdrawn, true, false, AddedCyst, true};

bool CystRegionTools::isVisibleRegion(baseShape* shape) {
  return shape->getTypeShape() == REGION && shape->getVisible();
}

void CystRegionTools::hideWithMark(baseShape* shape, int mark) {
  shape->setVisible(false);
  shape->setSelected(false);
  shape->setType(mark);
}

CystRegionTools::CystIndex CystRegionTools::cystIndex(const std::vector<baseShape*>& shapes, int width, int height) {
  CystIndex index;
  double area = 0;
  for (baseShape* shape : shapes) {
    if (!isVisibleRegion(shape)) continue;
    area += shape->getArea(width, height);
    ++index.regions;
  }
  const double pictureArea = static_cast<double>(width) * static_cast<double>(height);
  // This guards the division, so an empty picture leaves 0. Example: regions covering 250 pixels
  // of a 100 x 50 picture give 250 / 5000 * 100 = 5.
  if (pictureArea > 0) index.percent = area / pictureArea * 100.0;
  return index;
}

std::string CystRegionTools::indexText(double percent) {
  // The integer part, truncated toward zero; an index is never negative. The
  // shapes of a file may cover the picture many times over: the figure is
  // held within what the integer shown can take.
  constexpr double largestShown = 1e18;
  // NaN reads as 0, and the clamp to [0, 1e18] keeps the cast to long long in range; 37.9 becomes
  // "37 %".
  const double whole = std::isnan(percent) ? 0.0 : std::trunc(std::clamp(percent, 0.0, largestShown));
  return std::to_string(static_cast<long long>(whole)) + " %";
}

std::vector<baseShape*> CystRegionTools::removeInner(const std::vector<baseShape*>& shapes, int width, int height) {
  std::vector<baseShape*> removed;
  for (baseShape* mask : shapes) {
    if (!isVisibleRegion(mask) || !mask->getManual()) continue;
    for (baseShape* region : shapes) {
      // A region hidden by an earlier mask fails isVisibleRegion at the next one, so each region
      // is removed and listed once, even when several masks hold its centre.
      if (!isVisibleRegion(region) || region->getManual()) continue;
      if (!mask->inside(region->getX() * width, region->getY() * height, width, height)) continue;
      hideWithMark(region, InnerRemoved);
      region->setDeleted(true);
      removed.push_back(region);
    }
  }
  return removed;
}

int CystRegionTools::remark(const std::vector<baseShape*>& shapes, const Remark& change) {
  int changed = 0;
  for (baseShape* shape : shapes) {
    if (shape->getType() != change.from) continue;
    if (change.onlyWithVisibility && shape->getVisible() != change.visibility) continue;
    shape->setType(change.to);
    shape->setVisible(change.show);
    if (!change.show) shape->setSelected(false);
    ++changed;
  }
  return changed;
}

int CystRegionTools::addCysts(std::vector<baseShape*>& shapes, const std::vector<baseShape*>& candidates, int width,
                              int height, const std::function<bool(regionShape&)>& isCyst) {
  // Only the shapes present before this pass are tested, so candidates appended here never block
  // one another.
  const std::size_t before = shapes.size();
  ShapeIds ids(shapes);
  int added = 0;
  for (baseShape* candidate : candidates) {
    auto* region = dynamic_cast<regionShape*>(candidate);
    const bool coversExisting =
        region == nullptr || std::any_of(shapes.begin(), shapes.begin() + before, [&](baseShape* shape) {
          return isVisibleRegion(shape) && region->inside(shape->getX() * width, shape->getY() * height, width, height);
        });
    if (coversExisting || !isCyst(*region)) {
      delete candidate;
      continue;
    }
    region->setType(AddedCyst);
    region->setId(ids.take());
    shapes.push_back(region);
    ++added;
  }
  return added;
}

CystRegionTools::ArcOutcome CystRegionTools::applyArc(std::vector<baseShape*>& shapes, baseShape* selected,
                                                      RegionTools::ArcTool tool, int width, int height) {
  ArcOutcome outcome;
  if (shapes.empty() || shapes.back()->getTypeShape() != ARC) return outcome;
  auto* arc = static_cast<arcShape*>(shapes.back());
  // The search stops before the last element, which is the arc itself.
  const bool sourceOnList = std::find(shapes.begin(), shapes.end() - 1, selected) != shapes.end() - 1;
  auto* source = dynamic_cast<regionShape*>(selected);
  RegionTools::Pieces pieces;
  if (source != nullptr && sourceOnList) {
    ShapeIds ids(shapes);
    const int firstId = ids.take();
    pieces = RegionTools::cutAlongArc(*source, *arc, firstId, ids.take(), tool);
  }
  outcome.result = pieces.result;
  // The arc is hidden and unselected whether or not a cut was made, but unlike in
  // RegionTools::applyArc it is not marked deleted.
  arc->setVisible(false);
  arc->setSelected(false);
  if (!pieces.first) return outcome;

  const int mark = tool == RegionTools::ArcTool::Split ? SplitMark : CompletionMark;
  std::vector<std::unique_ptr<regionShape>> kept;
  if (tool == RegionTools::ArcTool::Split) {
    kept.push_back(std::move(pieces.first));
    kept.push_back(std::move(pieces.second));
  } else if (pieces.first->getArea(width, height) > pieces.second->getArea(width, height)) {
    kept.push_back(std::move(pieces.first));
  } else {
    kept.push_back(std::move(pieces.second));
  }
  for (std::unique_ptr<regionShape>& piece : kept) {
    piece->setType(mark);
    outcome.added.push_back(piece.get());
    shapes.push_back(piece.release());
  }
  hideWithMark(source, mark);
  outcome.source = source;
  return outcome;
}

regionShape* CystRegionTools::merge(std::vector<baseShape*>& shapes, const std::vector<baseShape*>& selected,
                                    int width, int height) {
  std::unique_ptr<regionShape> merged = RegionTools::hullOf(selected, width, height, RegionTools::nextId(shapes));
  // A null hull, from fewer than three vertices or from ten or fewer hull vertices, leaves the
  // list and the selection untouched.
  if (!merged) return nullptr;
  for (baseShape* shape : selected)
    if (shape->getTypeShape() == REGION) hideWithMark(shape, MergeMark);
  merged->setType(MergeMark);
  // The list owns the merged region; the pointer returned is the one appended.
  shapes.push_back(merged.get());
  return merged.release();
}
