#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "AnnotationRead.h"
#include "CanvasEditor.h"
#include "ImageClass.h"
#include "NotifyCode.h"
#include "Observer.h"
#include "ProgramProfile.h"
#include "ShapeIds.h"
#include "XMLDAOPolygons.h"

namespace {

using Codes = std::vector<int>;
using Path = std::vector<std::pair<double, double>>;

class Recorder : public Observer {
 public:
  void update(int code) override {
    codes.push_back(code);
    if (onUpdate) onUpdate(code);
  }
  Codes codes;
  std::function<void(int)> onUpdate;
};

regionShape* makeRegion(std::initializer_list<std::pair<double, double>> outline, int id = 100) {
  auto* region = new regionShape(id, true, false, false, false, 0, 0, 0);
  for (const auto& [x, y] : outline) region->addLinePoint(x, y);
  return region;
}

regionShape* makeSquare(double x0, double y0, double x1, double y1, int id = 100) {
  return makeRegion({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, id);
}

pointShape* makePoint(double x, double y, int id = 200) {
  return new pointShape(x, y, id, true, false, false, false, 0, 0, 0);
}

circleShape* makeCircle(double x, double y, double radius, int id = 300) {
  return new circleShape(radius, x, y, id, true, false, false, false, 0, 0, 0);
}

// A 1000 x 1000 picture fitted into a 1000 x 1000 window: scale 1, no
// offset, so window pixels are image pixels and fractions are pixels / 1000.
class CanvasEditorTest : public ::testing::Test {
 protected:
  CanvasEditorTest() : CanvasEditorTest(ProgramProfile::lumora().canvas) {}
  explicit CanvasEditorTest(const CanvasPolicy& policy) : canvas(policy) {
    canvas.subscribe(&recorder);
    canvas.setAllocation(1000, 1000);
    canvas.showNewPicture(1000, 1000);
    canvas.prepareFrame(1000, 1000);
    recorder.codes.clear();
  }
  ~CanvasEditorTest() override { canvas.polygonsClear(); }

  void press(double x, double y) { canvas.pressButton(1, x, y); }
  void moveTo(double x, double y) { canvas.movePointer(x, y); }
  void release(double x, double y) { canvas.releaseButton(1, x, y); }
  void click(double x, double y) {
    press(x, y);
    release(x, y);
  }
  void drag(const Path& path) {
    auto point = path.begin();
    press(point->first, point->second);
    for (++point; point != path.end(); ++point) moveTo(point->first, point->second);
    release(std::prev(path.end())->first, std::prev(path.end())->second);
  }
  void key(unsigned keyval, unsigned state = 0) { canvas.pressKey(keyval, state); }
  void controlKey(unsigned keyval) { key(keyval, GDK_CONTROL_MASK); }
  void controlClick(double x, double y) {
    key(GDK_KEY_Control_L);
    click(x, y);
    canvas.releaseKey(GDK_KEY_Control_L);
  }
  std::vector<baseShape*>& shapes() { return canvas.getPolygonsNew(); }
  const std::vector<baseShape*>& selection() { return canvas.getPolygonsModelSelected(); }
  // Frees the given shapes as a use case does, then hands the canvas the rest.
  void freeBehindTheCanvas(const std::vector<baseShape*>& keep) {
    for (baseShape* shape : shapes()) {
      if (std::find(keep.begin(), keep.end(), shape) == keep.end()) delete shape;
    }
    canvas.setPolygonsModel(keep);
  }
  // A region tool's work as the panels record it: the sources hidden, marked
  // deleted, renamed and retyped, `pieces` new regions appended, then the
  // closing restore of the tools.
  std::vector<baseShape*> replaceByNewRegions(const std::vector<baseShape*>& sources, int pieces) {
    std::vector<baseShape*> made;
    canvas.replaceShapes(sources, [&]() -> std::optional<std::vector<baseShape*>> {
      for (baseShape* source : sources) {
        source->setVisible(false);
        source->setDeleted(true);
        source->setName("Merge");
        source->setType(6);
      }
      for (int piece = 0; piece < pieces; ++piece) made.push_back(makeSquare(0.05, 0.05, 0.5, 0.5, 50 + piece));
      std::vector<baseShape*> list = shapes();
      list.insert(list.end(), made.begin(), made.end());
      canvas.setPolygonsModel(list);
      return made;
    });
    canvas.restoreButtonsWithoutZoom();
    recorder.codes.clear();
    return made;
  }
  regionShape* replaceByNewRegion(const std::vector<baseShape*>& sources) {
    return static_cast<regionShape*>(replaceByNewRegions(sources, 1).front());
  }
  // The name a region is made with.
  static constexpr const char* unnamed = "Default name";
  // Whether `shape` is shown (and not deleted) or hidden and deleted, not
  // selected, with `type` and `name`.
  static void expectShown(const baseShape* shape, bool shown, int type, const std::string& name) {
    EXPECT_EQ(shape->getVisible(), shown);
    EXPECT_EQ(shape->getDeleted(), !shown);
    EXPECT_FALSE(shape->getSelected());
    EXPECT_EQ(shape->getType(), type);
    EXPECT_EQ(shape->getName(), name);
  }

  // A 1000 x 800 picture at the smallest scale of the program.
  void zoomOutFully() {
    canvas.showNewPicture(1000, 800);
    for (int step = 0; step < 500 && canvas.getView().getScale() > canvas.getView().getMinScale(); ++step)
      canvas.scroll(CanvasEditor::WheelDirection::Down, 0, 500, 500);
    ASSERT_EQ(canvas.getView().getScale(), canvas.getView().getMinScale());
    canvas.prepareFrame(1000, 1000);
  }

  // The area and diameter of each shape of the file the writer makes of the
  // shape list, as the reader gives them back.
  std::vector<std::pair<double, double>> savedFigures() {
    ImageClass image("saved.png", canvas.getImgWidth(), canvas.getImgHeight());
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("canvas-saved-" + std::to_string(getpid()) + ".xml");
    EXPECT_TRUE(Model::XMLDAOPolygons(&image, -1).writePoligonsXML(file.string(), shapes()));
    Model::AnnotationRead reread(file.string(), image, Model::PolygonsReadOptions());
    std::filesystem::remove(file);
    EXPECT_TRUE(reread.readable()) << reread.refusal();
    std::vector<std::pair<double, double>> figures;
    for (baseShape* shape : reread.takeShapes()) {
      figures.emplace_back(shape->getArea(image.getWidth(), image.getHeight()),
                           shape->getDiameter(image.getWidth(), image.getHeight()));
      delete shape;
    }
    return figures;
  }

  // With a region holding the largest id a file may give (and an inner
  // point), every way the canvas makes or takes a shape: drawing each kind
  // of shape (`drawMore` adds the program's own), a paste, a next id set
  // above the largest, and a newcomer sharing the largest id. No two items
  // share an id, none is above the largest, and the file written of them
  // opens again.
  void addEveryWayAfterTheLargestId(const std::function<void()>& drawMore) {
    regionShape* top = makeSquare(0.1, 0.1, 0.3, 0.3, ShapeIds::largest);
    top->addPoint(makePoint(0.2, 0.2, 2));
    canvas.setPolygonsModel({top, makeCircle(0.9, 0.9, 10, 1)});
    const std::pair<void (CanvasEditor::*)(bool), Path> tools[] = {
        {&CanvasEditor::setButtonCircles, {{700, 700}, {720, 700}}},
        {&CanvasEditor::setButtonFreeHand, {{400, 400}, {600, 400}, {600, 600}, {400, 600}}},
        {&CanvasEditor::setButtonRule, {{100, 800}, {300, 800}}},
        {&CanvasEditor::setButtonPoint, {{800, 100}}},
    };
    for (const auto& [setTool, path] : tools) {
      (canvas.*setTool)(true);
      drag(path);
      canvas.restoreButtonsWithoutZoom();
    }
    drawMore();
    canvas.setButtonSelect(true);
    click(150, 150);
    controlKey(GDK_KEY_c);
    controlKey(GDK_KEY_v);
    canvas.restoreButtonsWithoutZoom();
    canvas.setIdDraw(ShapeIds::largest + 1);
    canvas.setButtonCircles(true);
    drag({{800, 300}, {820, 300}});
    canvas.restoreButtonsWithoutZoom();
    std::vector<baseShape*> withNewcomer = shapes();
    withNewcomer.push_back(makeSquare(0.5, 0.1, 0.6, 0.2, ShapeIds::largest));
    canvas.setPolygonsModel(withNewcomer);

    std::vector<int> ids;
    for (const baseShape* item : ShapeIds::itemsOf(shapes())) ids.push_back(item->getId());
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << testing::PrintToString(ids);
    EXPECT_LE(ids.back(), ShapeIds::largest) << testing::PrintToString(ids);
    EXPECT_TRUE(ShapeIds(shapes()).isFree(canvas.getIdDraw())) << canvas.getIdDraw();
    // Every shape but the arcs, which are not saved, opens again.
    const auto saved = std::count_if(shapes().begin(), shapes().end(),
                                     [](const baseShape* shape) { return shape->getTypeShape() != ARC; });
    EXPECT_EQ(savedFigures().size(), static_cast<std::size_t>(saved));
  }

  // A cyst of 40 vertices and a circle beside it, selected together and
  // dragged far past each edge of the picture at the smallest scale, stop
  // where the cyst meets the edge, both moved by the same shift: the cyst
  // keeps its outline, area and diameter, and the file written of them opens
  // again with the same figures.
  void dragACystFarPastEachEdge() {
    zoomOutFully();
    const double scale = canvas.getView().getScale();
    const double middleX = std::round(canvas.getView().getOffsetX() + 500 * scale);
    const double middleY = std::round(canvas.getView().getOffsetY() + 400 * scale);
    const struct {
      const char* edge;
      double dragX, dragY;
      double shiftX, shiftY;  // from the cyst's box [0.3, 0.5] x [0.35, 0.45]
    } cases[] = {
        {"top-left corner", -900, -900, -0.3, -0.35},
        {"right", 900, 0, 0.5, 0},
        {"bottom", 0, 900, 0, 0.55},
        {"left and slightly down", -900, 2, -0.3, 2 / (800 * scale)},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.edge);
      auto* cyst = new regionShape(1, true, false, false, false, 0, 0, 0);
      for (int i = 0; i < 40; ++i) {
        const double angle = 2 * M_PI * i / 40;
        cyst->addLinePoint(0.4 + 0.1 * std::cos(angle), 0.4 + 0.05 * std::sin(angle));
      }
      circleShape* circle = makeCircle(0.6, 0.6, 15, 2);
      canvas.setPolygonsModel({cyst, circle});
      canvas.setIdDraw(3);
      const double area = cyst->getArea(1000, 800);
      const std::vector<std::pair<double, double>> figuresBefore = savedFigures();
      std::vector<std::pair<double, double>> outline;
      for (pointShape* vertex : cyst->getLinePoints()) outline.emplace_back(vertex->getX(), vertex->getY());

      canvas.setPolygonsModelSelected({cyst, circle});
      canvas.setButtonSelect(true);
      canvas.setMoveObjects(true);
      key(GDK_KEY_Control_L);  // keeps the selection through the press
      drag({{middleX, middleY}, {middleX + c.dragX / 2, middleY + c.dragY / 2}, {middleX + c.dragX, middleY + c.dragY}});
      canvas.releaseKey(GDK_KEY_Control_L);

      for (std::size_t i = 0; i < outline.size(); ++i) {
        EXPECT_NEAR(cyst->getLinePoints()[i]->getX(), outline[i].first + c.shiftX, 1e-9);
        EXPECT_NEAR(cyst->getLinePoints()[i]->getY(), outline[i].second + c.shiftY, 1e-9);
      }
      EXPECT_NEAR(circle->getX(), 0.6 + c.shiftX, 1e-9);
      EXPECT_NEAR(circle->getY(), 0.6 + c.shiftY, 1e-9);
      EXPECT_NEAR(cyst->outlineArea(1000, 800), area, 1e-6 * area);

      const std::vector<std::pair<double, double>> figuresAfter = savedFigures();
      ASSERT_EQ(figuresAfter.size(), figuresBefore.size());
      for (std::size_t i = 0; i < figuresAfter.size(); ++i) {
        EXPECT_NEAR(figuresAfter[i].first, figuresBefore[i].first, 1e-9 * figuresBefore[i].first);
        EXPECT_NEAR(figuresAfter[i].second, figuresBefore[i].second, 1e-9 * figuresBefore[i].second);
      }
      canvas.polygonsClear();
    }
  }

  // At the smallest scale of the program, a circle of a 1000 x 800 picture
  // dragged 900 window pixels right and down, and a circle drawn with a drag
  // of 900 pixels, stay where an annotation file may hold them: the
  // file the program's writer makes of them opens again with both.
  void dragAndDrawFarOffThePictureAtTheSmallestScale() {
    zoomOutFully();
    const double scale = canvas.getView().getScale();
    const double middleX = canvas.getView().getOffsetX() + 500 * scale;
    const double middleY = canvas.getView().getOffsetY() + 400 * scale;
    circleShape* dragged = makeCircle(0.5, 0.5, 10 / scale, 1);
    canvas.setPolygonsModel({dragged});
    canvas.setIdDraw(2);
    canvas.setButtonSelect(true);
    canvas.setMoveObjects(true);
    drag({{middleX, middleY}, {middleX + 400, middleY + 400}, {middleX + 900, middleY + 900}});
    // Two picture widths right of the picture, two heights below it.
    EXPECT_DOUBLE_EQ(dragged->getX(), 3);
    EXPECT_DOUBLE_EQ(dragged->getY(), 3);
    EXPECT_DOUBLE_EQ(dragged->getRadius(), 10 / scale);

    canvas.setButtonSelect(false);
    canvas.setButtonCircles(true);
    drag({{middleX, middleY}, {middleX + 900, middleY}});
    ASSERT_EQ(shapes().size(), 2u);
    auto* drawn = dynamic_cast<circleShape*>(shapes()[1]);
    ASSERT_NE(drawn, nullptr);
    EXPECT_DOUBLE_EQ(drawn->getRadius(), 4000);  // five heights, the reach's narrower extent

    EXPECT_EQ(savedFigures().size(), 2u);
  }

  // Two cysts selected by a click and a Control+click; the first pressed
  // again with Control and dragged, then both boxed with Control, then the
  // selection handed in with the first twice. Each cyst is in the selection
  // once throughout, and the drag moves both by its length, keeping their
  // places relative to each other.
  void selectTwiceAndDrag() {
    regionShape* first = makeSquare(0.1, 0.1, 0.2, 0.2, 1);
    regionShape* second = makeSquare(0.5, 0.5, 0.6, 0.6, 2);
    canvas.setPolygonsModel({first, second});
    canvas.setButtonSelect(true);
    canvas.setMoveObjects(true);
    click(150, 150);
    controlClick(550, 550);
    key(GDK_KEY_Control_L);
    drag({{150, 150}, {200, 170}});
    canvas.releaseKey(GDK_KEY_Control_L);
    const std::vector<baseShape*> both{first, second};
    EXPECT_EQ(selection(), both);
    EXPECT_NEAR(first->getX(), 0.2, 1e-12);
    EXPECT_NEAR(first->getY(), 0.17, 1e-12);
    EXPECT_NEAR(second->getX(), 0.6, 1e-12);
    EXPECT_NEAR(second->getY(), 0.57, 1e-12);

    canvas.setButtonSelect(false);
    canvas.setButtonSelectRectangle(true);
    key(GDK_KEY_Control_L);
    drag({{50, 50}, {700, 700}});
    canvas.releaseKey(GDK_KEY_Control_L);
    EXPECT_EQ(selection(), both);

    canvas.setPolygonsModelSelected({first, second, first});
    EXPECT_EQ(selection(), both);
  }

  CanvasEditor canvas;
  Recorder recorder;
};

// ---------------------------------------------------------------- drawing

TEST_F(CanvasEditorTest, FreeHandRegionsSmallerThanTheMinimumAreDroppedAndGiveTheirIdBack) {
  canvas.setButtonFreeHand(true);
  drag({{100, 100}, {250, 100}, {250, 200}});  // 150 x 100 pixels
  EXPECT_TRUE(shapes().empty());
  EXPECT_EQ(recorder.codes, Codes{ShapeAdded});
  EXPECT_EQ(canvas.getIdDraw(), 1);

  drag({{100, 100}, {250, 100}, {250, 201}});  // 150 x 101 pixels
  ASSERT_EQ(shapes().size(), 1u);
  auto* region = dynamic_cast<regionShape*>(shapes()[0]);
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(region->getId(), 1);
  EXPECT_TRUE(region->getManual());
  const auto& outline = region->getLinePoints();
  ASSERT_EQ(outline.size(), 4u);  // closed by a copy of the first vertex
  EXPECT_DOUBLE_EQ(outline.back()->getX(), outline.front()->getX());
  EXPECT_DOUBLE_EQ(outline.back()->getY(), outline.front()->getY());
  EXPECT_EQ(recorder.codes, (Codes{ShapeAdded, ShapeAdded}));
}

TEST_F(CanvasEditorTest, AFreeHandStrokeLeavingThePictureFollowsItsEdge) {
  canvas.prepareFrame(1200, 1000);  // 100 pixels of window on each side
  canvas.setButtonFreeHand(true);
  drag({{300, 300}, {50, 300}, {50, 1050}, {700, 1050}});
  ASSERT_EQ(shapes().size(), 1u);
  const auto& outline = dynamic_cast<regionShape*>(shapes()[0])->getLinePoints();
  EXPECT_DOUBLE_EQ(outline[1]->getX(), 0.001);
  EXPECT_DOUBLE_EQ(outline[2]->getY(), 0.999);
  EXPECT_DOUBLE_EQ(outline[3]->getX(), 0.6);
}

// A measuring line dragged out of the picture in one motion ends at the
// picture's edge, as a stroke does: at the smallest scale one motion spans
// many picture sizes, and the file written of the line opens again.
TEST_F(CanvasEditorTest, AMeasuringLineLeavingThePictureEndsAtItsEdge) {
  zoomOutFully();
  const double scale = canvas.getView().getScale();
  const double middleX = std::round(canvas.getView().getOffsetX() + 500 * scale);
  const double middleY = std::round(canvas.getView().getOffsetY() + 400 * scale);
  canvas.setButtonRule(true);
  drag({{middleX, middleY}, {middleX - 900, middleY + 900}});
  ASSERT_EQ(shapes().size(), 1u);
  const std::vector<double> ends = dynamic_cast<Line*>(shapes()[0])->getCoordinates();
  EXPECT_DOUBLE_EQ(ends[2], 0.001);
  EXPECT_DOUBLE_EQ(ends[3], 0.999);
  EXPECT_EQ(savedFigures().size(), 1u);
}

TEST_F(CanvasEditorTest, CircleRadiusIsTheLargerWholePixelDistance) {
  // A 100 x 100 picture at scale 10: window tenths of a pixel are visible.
  canvas.showNewPicture(100, 100);
  canvas.prepareFrame(1000, 1000);
  canvas.setButtonCircles(true);
  drag({{500, 500}, {537, 552}});  // 3.7 right, 5.2 down
  ASSERT_EQ(shapes().size(), 1u);
  EXPECT_DOUBLE_EQ(dynamic_cast<circleShape*>(shapes()[0])->getRadius(), 5);
}

TEST_F(CanvasEditorTest, ACircleReleasedWithoutMovingIsRemovedAndItsIdReused) {
  canvas.setButtonCircles(true);
  click(500, 500);
  EXPECT_TRUE(shapes().empty());
  EXPECT_TRUE(recorder.codes.empty());
  drag({{500, 500}, {520, 500}});
  ASSERT_EQ(shapes().size(), 1u);
  EXPECT_EQ(shapes()[0]->getId(), 1);
  EXPECT_EQ(recorder.codes, Codes{ShapeAdded});
}

TEST_F(CanvasEditorTest, PointsJoinTheFirstVisibleRegionHoldingThem) {
  regionShape* hidden = makeSquare(0.1, 0.1, 0.9, 0.9, 1);
  hidden->setVisible(false);
  regionShape* first = makeSquare(0.2, 0.2, 0.6, 0.6, 2);
  regionShape* second = makeSquare(0.3, 0.3, 0.7, 0.7, 3);
  canvas.setPolygonsModel({hidden, first, second});
  canvas.setIdDraw(4);
  canvas.setButtonPoint(true);

  click(400, 400);
  ASSERT_EQ(first->getPoints().size(), 1u);
  EXPECT_EQ(first->getPoints()[0]->getId(), 4);
  EXPECT_TRUE(second->getPoints().empty());
  EXPECT_TRUE(hidden->getPoints().empty());
  click(950, 950);  // inside no visible region: a free point
  EXPECT_EQ(shapes().size(), 4u);
  EXPECT_EQ(recorder.codes, (Codes{ShapeAdded, ShapeAdded}));

  canvas.setPointsInRegion(false);
  click(400, 400);
  EXPECT_EQ(first->getPoints().size(), 1u);
  EXPECT_EQ(shapes().size(), 4u);
  EXPECT_EQ(recorder.codes.size(), 2u);
  EXPECT_EQ(canvas.getIdDraw(), 7);  // the dropped point's id stays used
}

TEST_F(CanvasEditorTest, AnAngleNeedsThreeClicks) {
  canvas.setButtonAngle(true);
  click(100, 100);
  click(200, 200);
  canvas.pressButton(2, 0, 0);
  EXPECT_TRUE(shapes().empty());
  EXPECT_EQ(canvas.getIdDraw(), 4);  // the angle's id is given back, its points' are not

  click(100, 100);
  click(200, 200);
  click(300, 100);
  click(400, 400);  // a fourth click places nothing
  canvas.pressButton(2, 0, 0);
  ASSERT_EQ(shapes().size(), 1u);
  auto* angle = dynamic_cast<Angle*>(shapes()[0]);
  ASSERT_NE(angle, nullptr);
  EXPECT_EQ(angle->getId(), 7);
  EXPECT_EQ(angle->getp1()->getId(), 4);
  EXPECT_DOUBLE_EQ(angle->getp3()->getX(), 0.3);
  EXPECT_EQ(canvas.getIdDraw(), 8);
}

TEST_F(CanvasEditorTest, LinesAndArcsReportTheirEndOnRelease) {
  canvas.setButtonRule(true);
  drag({{100, 100}, {400, 500}});
  ASSERT_EQ(shapes().size(), 1u);
  const std::vector<double> ends = dynamic_cast<Line*>(shapes()[0])->getCoordinates();
  EXPECT_EQ(ends, (std::vector<double>{0.1, 0.1, 0.4, 0.5}));
  canvas.setButtonRule(false);

  canvas.setButtonArc(true);
  drag({{100, 100}, {200, 150}, {300, 100}});
  ASSERT_EQ(shapes().size(), 2u);
  EXPECT_EQ(dynamic_cast<arcShape*>(shapes()[1])->getLinePoints().size(), 3u);
  EXPECT_EQ(recorder.codes, (Codes{LineFinished, ArcFinished}));
}

TEST_F(CanvasEditorTest, RestoringTheToolsReleasesEverything) {
  canvas.setButtonPointDraw(true);
  click(100, 100);  // a point-by-point region is open
  canvas.reset();
  recorder.codes.clear();

  canvas.restoreButtonsWithoutZoom();
  EXPECT_FALSE(canvas.getView().isFitting());
  EXPECT_EQ(recorder.codes, Codes{ViewChanged});
  click(500, 500);  // no tool is on any more
  EXPECT_EQ(shapes().size(), 1u);

  canvas.restoreButtons();
  EXPECT_TRUE(canvas.getView().isFitting());
  EXPECT_EQ(recorder.codes, (Codes{ViewChanged, ViewChanged}));
}

// ---------------------------------------------------------------- selection

TEST_F(CanvasEditorTest, AnInnerPointIsSelectedBeforeItsRegion) {
  regionShape* region = makeSquare(0.2, 0.2, 0.6, 0.6);
  pointShape* inner = makePoint(0.4, 0.4);
  region->addPoint(inner);
  canvas.setPolygonsModel({region});
  canvas.setButtonSelect(true);

  click(400, 400);
  EXPECT_EQ(selection(), std::vector<baseShape*>{inner});
  EXPECT_TRUE(recorder.codes.empty());
  controlClick(400, 400);
  EXPECT_EQ(selection(), (std::vector<baseShape*>{inner, region}));
  EXPECT_TRUE(region->getSelected());
  EXPECT_EQ(recorder.codes, Codes{RegionSelected});

  click(900, 900);  // a click on nothing clears the selection and its marks
  EXPECT_TRUE(selection().empty());
  EXPECT_FALSE(inner->getSelected());
  EXPECT_FALSE(region->getSelected());
}

TEST_F(CanvasEditorTest, TheEarlierShapeWinsAndHiddenShapesAreSkipped) {
  circleShape* circle = makeCircle(0.5, 0.5, 50);
  pointShape* point = makePoint(0.5, 0.5);
  regionShape* hidden = makeSquare(0.7, 0.7, 0.9, 0.9);
  hidden->setVisible(false);
  auto* angle = new Angle(makePoint(0.1, 0.1), makePoint(0.2, 0.2), makePoint(0.3, 0.1), 400, false, false, false,
                          true, 0, 0, 0);
  angle->sePpointsUpdatedAngle(3);
  canvas.setPolygonsModel({circle, point, hidden, angle});
  canvas.setButtonSelect(true);

  click(500, 500);
  EXPECT_EQ(selection(), std::vector<baseShape*>{circle});
  EXPECT_EQ(recorder.codes, Codes{ShapeSelected});
  click(800, 800);
  EXPECT_TRUE(selection().empty());
  click(200, 200);  // a hidden angle is still found, its vertex first
  EXPECT_EQ(selection(), std::vector<baseShape*>{angle->getVertex()});
  EXPECT_EQ(recorder.codes, Codes{ShapeSelected});
}

TEST_F(CanvasEditorTest, ABoxTakesFreePointsAndWholeRegionsOnly) {
  regionShape* region = makeSquare(0.2, 0.2, 0.4, 0.4);
  regionShape* partly = makeSquare(0.4, 0.4, 0.6, 0.6);
  pointShape* innerOfPartly = makePoint(0.45, 0.45);
  partly->addPoint(innerOfPartly);
  pointShape* point = makePoint(0.3, 0.3);
  circleShape* circle = makeCircle(0.3, 0.3, 10);
  canvas.setPolygonsModel({region, partly, point, circle});
  canvas.setButtonSelectRectangle(true);

  press(100, 100);
  moveTo(500, 500);
  ASSERT_TRUE(canvas.getSelectionBox().has_value());
  release(500, 500);
  EXPECT_EQ(selection(), (std::vector<baseShape*>{region, innerOfPartly, point}));
  EXPECT_FALSE(canvas.getSelectionBox().has_value());
  EXPECT_TRUE(recorder.codes.empty());
}

TEST_F(CanvasEditorTest, DraggingMovesTheSelection) {
  circleShape* circle = makeCircle(0.5, 0.5, 50);
  canvas.setPolygonsModel({circle});
  canvas.setButtonSelect(true);
  canvas.setMoveObjects(true);
  drag({{500, 500}, {520, 490}, {550, 480}});
  EXPECT_NEAR(circle->getX(), 0.55, 1e-12);
  EXPECT_NEAR(circle->getY(), 0.48, 1e-12);
  EXPECT_EQ(recorder.codes, (Codes{ShapeSelected, SelectionMoved, SelectionMoved}));
}

TEST_F(CanvasEditorTest, ShapesMovedOrDrawnAtTheSmallestScaleStayWhereTheFileMayHoldThem) {
  dragAndDrawFarOffThePictureAtTheSmallestScale();
}

TEST_F(CanvasEditorTest, ACystDraggedFarPastAnEdgeStopsThereWhole) { dragACystFarPastEachEdge(); }

TEST_F(CanvasEditorTest, AShapeSelectedAgainIsInTheSelectionOnce) { selectTwiceAndDrag(); }

TEST_F(CanvasEditorTest, AMoveOfSeveralCirclesIsCutAsOne) {
  circleShape* left = makeCircle(0.2, 0.5, 10, 1);
  circleShape* right = makeCircle(0.8, 0.5, 10, 2);
  canvas.setPolygonsModel({left, right});
  canvas.setPolygonsModelSelected({left, right});
  canvas.setButtonSelect(true);
  canvas.setMoveObjects(true);
  key(GDK_KEY_Control_L);  // keeps the selection through the press
  drag({{500, 500}, {5500, 500}});  // five pictures to the right
  canvas.releaseKey(GDK_KEY_Control_L);
  EXPECT_NEAR(left->getX(), 2.4, 1e-12);
  EXPECT_DOUBLE_EQ(right->getX(), 3);
}

// ---------------------------------------------------------------- editing

TEST_F(CanvasEditorTest, DeletionsAreUndoneAndRedoneInReverseOrder) {
  circleShape* circle = makeCircle(0.2, 0.2, 30);
  pointShape* point = makePoint(0.8, 0.8);
  regionShape* region = makeSquare(0.4, 0.4, 0.6, 0.6);
  pointShape* inner = makePoint(0.5, 0.5);
  region->addPoint(inner);
  canvas.setPolygonsModel({circle, point, region});
  canvas.setButtonSelect(true);
  click(200, 200);
  controlClick(800, 800);
  controlClick(500, 500);
  ASSERT_EQ(selection().size(), 3u);

  key(GDK_KEY_Delete);
  EXPECT_EQ(recorder.codes.back(), ShapesDeleted);
  EXPECT_TRUE(selection().empty());
  for (baseShape* item : {static_cast<baseShape*>(circle), static_cast<baseShape*>(point),
                          static_cast<baseShape*>(inner)}) {
    EXPECT_FALSE(item->getVisible());
    EXPECT_TRUE(item->getDeleted());
    EXPECT_FALSE(item->getSelected());
  }
  EXPECT_EQ(shapes().size(), 3u);  // nothing leaves its list
  EXPECT_EQ(region->getPoints().size(), 1u);

  const std::vector<baseShape*> order{inner, point, circle};
  recorder.codes.clear();
  for (std::size_t i = 0; i < order.size(); ++i) {
    controlKey(GDK_KEY_z);
    EXPECT_TRUE(order[i]->getVisible()) << "undo " << i;
    if (i + 1 < order.size()) {
      EXPECT_FALSE(order[i + 1]->getVisible()) << "undo " << i;
    }
  }
  for (auto item = order.rbegin(); item != order.rend(); ++item) {
    controlKey(GDK_KEY_y);
    EXPECT_FALSE((*item)->getVisible());
    EXPECT_TRUE((*item)->getDeleted());
  }
  EXPECT_EQ(canvas.getHistory().getUndoList(), (std::vector<baseShape*>{circle, point, inner}));
  EXPECT_EQ(recorder.codes, (Codes{ShapeAdded, ShapeAdded, ShapeAdded, ShapesDeleted, ShapesDeleted, ShapesDeleted}));
}

TEST_F(CanvasEditorTest, RedoAfterAFreshDeletionHidesTheShapeUndoneEarlier) {
  circleShape* first = makeCircle(0.2, 0.2, 30);
  circleShape* second = makeCircle(0.8, 0.8, 30);
  canvas.setPolygonsModel({first, second});
  canvas.setButtonSelect(true);
  click(200, 200);
  key(GDK_KEY_Delete);
  controlKey(GDK_KEY_z);
  click(800, 800);
  key(GDK_KEY_Delete);
  controlKey(GDK_KEY_y);
  EXPECT_FALSE(first->getVisible());
  EXPECT_FALSE(second->getVisible());

  canvas.restoreButtons();  // refuses undo until the next deletion
  controlKey(GDK_KEY_z);
  EXPECT_FALSE(first->getVisible());
}

// A region tool's replacement is one step of the history, undone also after
// the tools were restored: undo puts back the replaced shapes as they were
// and withdraws the new one, redo does the tool's work again. A new
// replacement leaves nothing to redo, and a step whose shapes were freed is
// forgotten.
TEST_F(CanvasEditorTest, AReplacementIsUndoneAndRedoneAsOneStep) {
  regionShape* first = makeSquare(0.1, 0.1, 0.2, 0.2, 1);
  regionShape* second = makeSquare(0.3, 0.3, 0.4, 0.4, 2);
  second->setType(1);
  second->setName("cell");
  canvas.setPolygonsModel({first, second});
  regionShape* merged = replaceByNewRegion({first, second});

  controlKey(GDK_KEY_z);
  expectShown(first, true, 0, unnamed);
  expectShown(second, true, 1, "cell");
  expectShown(merged, false, 0, unnamed);
  controlKey(GDK_KEY_z);  // nothing older to take back
  expectShown(merged, false, 0, unnamed);
  controlKey(GDK_KEY_y);
  expectShown(first, false, 6, "Merge");
  expectShown(second, false, 6, "Merge");
  expectShown(merged, true, 0, unnamed);
  EXPECT_EQ(shapes(), (std::vector<baseShape*>{first, second, merged}));
  EXPECT_EQ(recorder.codes, (Codes{ShapeAdded, ShapesDeleted}));

  controlKey(GDK_KEY_z);
  replaceByNewRegion({first});
  controlKey(GDK_KEY_y);
  expectShown(merged, false, 0, unnamed);
  expectShown(second, true, 1, "cell");

  // The second tool's region freed: its step is forgotten, not followed.
  freeBehindTheCanvas({first, second, merged});
  controlKey(GDK_KEY_z);
  expectShown(first, false, 6, "Merge");
}

TEST_F(CanvasEditorTest, OneCopyOfARegionPastesOnceTowardThePictureMiddle) {
  regionShape* region = makeSquare(0.65, 0.25, 0.75, 0.35, 1);
  canvas.setPolygonsModel({region});
  canvas.setIdDraw(5);
  canvas.setButtonSelect(true);
  click(700, 300);
  controlKey(GDK_KEY_c);
  EXPECT_TRUE(selection().empty());
  EXPECT_FALSE(region->getSelected());

  controlKey(GDK_KEY_v);
  ASSERT_EQ(shapes().size(), 2u);
  auto* copy = dynamic_cast<regionShape*>(shapes()[1]);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getId(), 5);
  EXPECT_FALSE(copy->getManual());
  EXPECT_NEAR(copy->getX(), 0.6, 1e-12);
  EXPECT_NEAR(copy->getY(), 0.4, 1e-12);
  EXPECT_EQ(recorder.codes, (Codes{RegionSelected, ShapeAdded}));

  controlKey(GDK_KEY_v);
  EXPECT_EQ(shapes().size(), 2u);
  key(GDK_KEY_v);  // without Control nothing is pasted either way
  EXPECT_EQ(shapes().size(), 2u);
}

TEST_F(CanvasEditorTest, OnlyARegionCanBeCopied) {
  circleShape* circle = makeCircle(0.5, 0.5, 50);
  canvas.setPolygonsModel({circle});
  canvas.setButtonSelect(true);
  click(500, 500);
  controlKey(GDK_KEY_C);
  EXPECT_TRUE(selection().empty());
  EXPECT_EQ(canvas.getCopiedRegion(), nullptr);
  controlKey(GDK_KEY_V);
  EXPECT_EQ(shapes().size(), 1u);
}

TEST_F(CanvasEditorTest, ControlShortcutsNeedControlAloneAmongShiftControlAndAlt) {
  circleShape* circle = makeCircle(0.5, 0.5, 50);
  canvas.setPolygonsModel({circle});
  canvas.setButtonSelect(true);
  click(500, 500);
  key(GDK_KEY_Delete);
  key(GDK_KEY_z, GDK_CONTROL_MASK | GDK_SHIFT_MASK);
  key(GDK_KEY_z, GDK_CONTROL_MASK | GDK_MOD1_MASK);
  EXPECT_FALSE(circle->getVisible());
  key(GDK_KEY_z, GDK_CONTROL_MASK | GDK_MOD2_MASK);  // NumLock does not count
  EXPECT_TRUE(circle->getVisible());
}

// ---------------------------------------------------------------- faults

// A use case frees shapes the canvas still refers to and hands it the rest:
// selection, history, copied region and shapes being drawn forget them.
TEST_F(CanvasEditorTest, ShapesFreedBehindTheCanvasLeaveEveryList) {
  regionShape* kept = makeSquare(0.05, 0.05, 0.15, 0.15);
  circleShape* deleted = makeCircle(0.5, 0.5, 40);
  regionShape* copied = makeSquare(0.6, 0.6, 0.8, 0.8);
  regionShape* withPoint = makeSquare(0.2, 0.6, 0.4, 0.8);
  pointShape* inner = makePoint(0.3, 0.7);
  withPoint->addPoint(inner);
  canvas.setPolygonsModel({kept, deleted, copied, withPoint});
  canvas.setButtonSelect(true);
  click(500, 500);
  key(GDK_KEY_Delete);
  controlKey(GDK_KEY_z);
  click(500, 500);
  key(GDK_KEY_Delete);  // the circle is in both history lists
  click(300, 700);
  key(GDK_KEY_Delete);  // the inner point is in the undo list
  click(700, 700);
  controlKey(GDK_KEY_c);
  canvas.setButtonSelect(false);
  canvas.setButtonPointDraw(true);
  click(900, 100);
  click(950, 100);  // a region drawn point by point is open
  canvas.setPolygonsModelSelected({kept, deleted});

  // Same shapes: nothing is forgotten.
  canvas.setPolygonsModel(shapes());
  EXPECT_EQ(canvas.getHistory().getUndoList().size(), 2u);
  EXPECT_EQ(canvas.getCopiedRegion(), copied);

  freeBehindTheCanvas({kept});
  EXPECT_EQ(selection(), std::vector<baseShape*>{kept});
  EXPECT_TRUE(canvas.getHistory().getUndoList().empty());
  EXPECT_TRUE(canvas.getHistory().getRedoList().empty());
  EXPECT_EQ(canvas.getCopiedRegion(), nullptr);

  controlKey(GDK_KEY_z);
  controlKey(GDK_KEY_y);
  controlKey(GDK_KEY_v);
  click(900, 900);  // starts a new region instead of extending the freed one
  canvas.finishPointDraw();
  EXPECT_EQ(shapes(), std::vector<baseShape*>{kept});
  EXPECT_TRUE(kept->getVisible());
}

TEST_F(CanvasEditorTest, ClearingTheEditingStateLetsACallerFreeEveryShape) {
  circleShape* circle = makeCircle(0.5, 0.5, 40);
  canvas.setPolygonsModel({circle});
  canvas.setButtonSelect(true);
  click(500, 500);
  key(GDK_KEY_Delete);
  controlKey(GDK_KEY_z);
  click(500, 500);

  canvas.clearEditingState();
  delete circle;
  shapes().clear();
  controlKey(GDK_KEY_y);
  controlKey(GDK_KEY_z);
  click(500, 500);
  key(GDK_KEY_Delete);
  EXPECT_TRUE(selection().empty());
  EXPECT_TRUE(canvas.getHistory().getUndoList().empty());
}

// Tool changes finish only the region their tool opened, never a detected,
// loaded or pasted region that happens to be last.
TEST_F(CanvasEditorTest, FinishingARegionLeavesOtherRegionsAlone) {
  regionShape* loaded = makeSquare(0.1, 0.1, 0.12, 0.12, 7);
  canvas.setPolygonsModel({loaded});
  canvas.setIdDraw(8);
  for (int change = 0; change < 3; ++change) {
    canvas.setButtonFreeHand(false);
    canvas.setButtonPointDraw(false);
  }
  EXPECT_EQ(shapes(), std::vector<baseShape*>{loaded});
  EXPECT_EQ(loaded->getLinePoints().size(), 4u);
  EXPECT_EQ(canvas.getIdDraw(), 8);

  canvas.setButtonSelect(true);
  click(110, 110);
  controlKey(GDK_KEY_c);
  canvas.setButtonSelect(false);
  canvas.setButtonPointDraw(true);
  click(300, 300);
  click(600, 300);
  click(600, 600);
  controlKey(GDK_KEY_v);  // a pasted region is now last
  canvas.setButtonPointDraw(false);

  ASSERT_EQ(shapes().size(), 3u);
  auto* drawn = dynamic_cast<regionShape*>(shapes()[1]);
  auto* pasted = dynamic_cast<regionShape*>(shapes()[2]);
  EXPECT_EQ(drawn->getId(), 8);
  EXPECT_EQ(drawn->getLinePoints().size(), 4u);  // closed
  EXPECT_EQ(pasted->getId(), 9);
  EXPECT_EQ(pasted->getLinePoints().size(), 4u);  // untouched, although small
}

TEST_F(CanvasEditorTest, ADiscardedRegionGivesItsIdBackOnlyIfItTookTheLastOne) {
  canvas.setButtonPointDraw(true);
  click(300, 300);  // region 1 opened
  canvas.setIdDraw(20);
  canvas.setButtonPointDraw(false);  // too small: discarded
  EXPECT_TRUE(shapes().empty());
  EXPECT_EQ(canvas.getIdDraw(), 20);
}

// Observers replace the shape list from inside a notification (a diameter
// panel empties the annotation on LineFinished); the release goes on safely.
TEST_F(CanvasEditorTest, AnObserverEmptyingTheListInsideNotifyIsSafe) {
  recorder.onUpdate = [this](int code) {
    if (code == LineFinished) freeBehindTheCanvas({});
  };
  canvas.setButtonRule(true);
  canvas.setButtonFreeHand(true);
  canvas.setButtonCircles(true);
  drag({{100, 100}, {400, 100}, {400, 400}});
  EXPECT_TRUE(shapes().empty());
  EXPECT_EQ(recorder.codes, Codes{LineFinished});

  // A point joining a region while the observer swaps in a copy of the list.
  recorder.onUpdate = [this](int code) {
    if (code == ShapeAdded) canvas.setPolygonsModel(std::vector<baseShape*>(shapes()));
  };
  canvas.restoreButtons();
  canvas.setPolygonsModel({makeSquare(0.2, 0.2, 0.6, 0.6)});
  canvas.setButtonPoint(true);
  canvas.setButtonSelect(true);
  click(400, 400);
  EXPECT_EQ(dynamic_cast<regionShape*>(shapes()[0])->getPoints().size(), 1u);
}

// Cavitra's canvas: undo and redo over one list.
class CavitraCanvasTest : public CanvasEditorTest {
 protected:
  CavitraCanvasTest() : CanvasEditorTest(ProgramProfile::cavitra().canvas) {}

  // Every shape of the list once.
  bool listIsUnique() {
    std::vector<baseShape*> sorted = shapes();
    std::sort(sorted.begin(), sorted.end());
    return std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
  }

  // Two squares merged into a new region, then the circle beside them
  // deleted; the codes heard so far are forgotten.
  struct MergedThenDeleted {
    regionShape* first;
    regionShape* second;
    circleShape* circle;
    regionShape* merged;
  };
  MergedThenDeleted mergeThenDeleteCircle() {
    regionShape* first = makeSquare(0.1, 0.1, 0.2, 0.2, 1);
    regionShape* second = makeSquare(0.3, 0.3, 0.4, 0.4, 2);
    circleShape* circle = makeCircle(0.8, 0.8, 30, 3);
    canvas.setPolygonsModel({first, second, circle});
    regionShape* merged = replaceByNewRegion({first, second});
    canvas.setButtonSelect(true);
    click(800, 800);
    key(GDK_KEY_Delete);
    recorder.codes.clear();
    return {first, second, circle, merged};
  }
};

TEST_F(CavitraCanvasTest, OneUndoTakesBackOneDeletionThenTakesTheLastShapeOff) {
  circleShape* first = makeCircle(0.2, 0.2, 30);
  circleShape* second = makeCircle(0.5, 0.5, 30);
  circleShape* third = makeCircle(0.8, 0.8, 30);
  canvas.setPolygonsModel({first, second, third});
  canvas.setButtonSelect(true);
  click(200, 200);
  controlClick(500, 500);
  controlClick(800, 800);
  key(GDK_KEY_Delete);
  recorder.codes.clear();

  controlKey(GDK_KEY_z);
  EXPECT_TRUE(third->getVisible());
  EXPECT_FALSE(third->getDeleted());
  EXPECT_FALSE(first->getVisible());
  EXPECT_FALSE(second->getVisible());
  EXPECT_EQ(shapes().size(), 3u);

  controlKey(GDK_KEY_z);  // no deletion left to take back: the last shape leaves
  EXPECT_EQ(shapes(), (std::vector<baseShape*>{first, second}));
  EXPECT_EQ(canvas.getTakenOff(), std::vector<baseShape*>{third});
  controlKey(GDK_KEY_y);
  EXPECT_EQ(shapes(), (std::vector<baseShape*>{first, second, third}));
  EXPECT_TRUE(third->getVisible());
  controlKey(GDK_KEY_y);  // the deletion the first undo took back
  EXPECT_FALSE(third->getVisible());
  controlKey(GDK_KEY_y);  // nothing more to do again
  EXPECT_EQ(shapes().size(), 3u);
  EXPECT_FALSE(first->getVisible());
  // Observers hear of each change, so that counts and tables follow.
  EXPECT_EQ(recorder.codes, (Codes{ShapeAdded, ShapesDeleted, ShapeAdded, ShapesDeleted}));
}

// In Cavitra too a replacement is one step: a deletion after it is taken
// back first, then the replacement, before any shape is taken off the list;
// redo does the replacement again.
TEST_F(CavitraCanvasTest, AReplacementIsUndoneAsOneStepBeforeAShapeIsTakenOff) {
  const auto [first, second, circle, merged] = mergeThenDeleteCircle();

  controlKey(GDK_KEY_z);
  EXPECT_TRUE(circle->getVisible());
  EXPECT_FALSE(first->getVisible());
  controlKey(GDK_KEY_z);
  expectShown(first, true, 0, unnamed);
  expectShown(second, true, 0, unnamed);
  expectShown(merged, false, 0, unnamed);
  EXPECT_EQ(shapes().size(), 4u);
  controlKey(GDK_KEY_y);
  expectShown(first, false, 6, "Merge");
  expectShown(merged, true, 0, unnamed);
  EXPECT_EQ(shapes(), (std::vector<baseShape*>{first, second, circle, merged}));
  EXPECT_TRUE(canvas.getTakenOff().empty());
  EXPECT_EQ(recorder.codes, (Codes{ShapeAdded, ShapeAdded, ShapesDeleted}));
}

// A deletion after a replacement, once no longer armed, leaves the
// replacement a step of the history: the undo that would take its new region
// off the list takes the replacement back instead, and redo does it again.
TEST_F(CavitraCanvasTest, AReplacementStaysAStepAfterADeletionAndAToolChange) {
  const auto [first, second, circle, merged] = mergeThenDeleteCircle();
  canvas.restoreButtons();  // the deletion can no longer be undone
  recorder.codes.clear();

  controlKey(GDK_KEY_z);
  expectShown(first, true, 0, unnamed);
  expectShown(second, true, 0, unnamed);
  expectShown(merged, false, 0, unnamed);
  EXPECT_FALSE(circle->getVisible());
  EXPECT_EQ(shapes(), (std::vector<baseShape*>{first, second, circle, merged}));
  EXPECT_TRUE(canvas.getTakenOff().empty());

  controlKey(GDK_KEY_y);
  expectShown(first, false, 6, "Merge");
  expectShown(second, false, 6, "Merge");
  expectShown(merged, true, 0, unnamed);
  EXPECT_EQ(recorder.codes, (Codes{ShapeAdded, ShapesDeleted}));
}

// A tool's step taken back out of turn first takes back the later steps on
// its shapes (here the deletion of one piece of a split), so that redo shows
// each shape as it was.
TEST_F(CavitraCanvasTest, ATakenBackToolTakesBackTheLaterStepsOnItsShapesFirst) {
  regionShape* region = makeSquare(0.1, 0.1, 0.4, 0.4, 1);
  circleShape* circle = makeCircle(0.8, 0.8, 30, 2);
  canvas.setPolygonsModel({region, circle});
  const std::vector<baseShape*> pieces = replaceByNewRegions({region}, 2);
  canvas.setButtonSelect(true);
  click(800, 800);
  key(GDK_KEY_Delete);
  canvas.setPolygonsModelSelected({pieces[0]});
  key(GDK_KEY_Delete);
  canvas.restoreButtons();

  controlKey(GDK_KEY_z);
  expectShown(region, true, 0, unnamed);
  for (baseShape* piece : pieces) expectShown(piece, false, 0, unnamed);
  EXPECT_FALSE(circle->getVisible());
  controlKey(GDK_KEY_y);
  expectShown(pieces[0], true, 0, unnamed);
  expectShown(pieces[1], true, 0, unnamed);
  controlKey(GDK_KEY_y);
  EXPECT_FALSE(pieces[0]->getVisible());
  EXPECT_TRUE(pieces[1]->getVisible());
  EXPECT_FALSE(region->getVisible());
  EXPECT_FALSE(circle->getVisible());
  EXPECT_TRUE(canvas.getTakenOff().empty());
}

// Undoing a tool and then taking one of its sources off the list (it is the
// last shape shown), even with a use case handing back the list without it,
// keeps the tool's step: two redos give back the source and then the tool's
// work, in reverse order of the undos.
TEST_F(CavitraCanvasTest, RedoAfterTakingASourceOffGivesBackTheSourceThenTheTool) {
  struct Case {
    const char* tool;
    int sources;
    int pieces;
  };
  for (const Case& c : {Case{"merge", 2, 1}, Case{"split", 1, 2}, Case{"complete", 1, 1}}) {
    SCOPED_TRACE(c.tool);
    regionShape* first = makeSquare(0.1, 0.1, 0.2, 0.2, 1);
    regionShape* second = makeSquare(0.3, 0.3, 0.4, 0.4, 2);
    canvas.setPolygonsModel({first, second});
    const std::vector<baseShape*> sources =
        c.sources == 2 ? std::vector<baseShape*>{first, second} : std::vector<baseShape*>{second};
    const std::vector<baseShape*> made = replaceByNewRegions(sources, c.pieces);

    controlKey(GDK_KEY_z);  // the tool taken back
    for (baseShape* piece : made) expectShown(piece, false, 0, unnamed);
    controlKey(GDK_KEY_z);  // the last shape shown leaves the list
    EXPECT_EQ(canvas.getTakenOff(), std::vector<baseShape*>{second});
    canvas.setPolygonsModel(std::vector<baseShape*>(shapes()));

    controlKey(GDK_KEY_y);
    expectShown(second, true, 0, unnamed);
    EXPECT_TRUE(canvas.getTakenOff().empty());
    controlKey(GDK_KEY_y);
    for (baseShape* source : sources) expectShown(source, false, 6, "Merge");
    for (baseShape* piece : made) expectShown(piece, true, 0, unnamed);
    EXPECT_EQ(shapes().size(), 2u + made.size());
    EXPECT_TRUE(listIsUnique());
    EXPECT_EQ(recorder.codes, (Codes{ShapeAdded, ShapesDeleted, ShapeAdded, ShapesDeleted}));
    canvas.polygonsClear();
    recorder.codes.clear();
  }
}

// Undo takes back the newest change first: a shape added after a merge,
// however it came, leaves before the merge is taken back, and redo gives
// the merge back first, then the shape.
TEST_F(CavitraCanvasTest, UndoTakesBackAShapeAddedAfterAMergeBeforeTheMerge) {
  const struct {
    const char* how;
    std::function<void()> add;
  } cases[] = {
      {"drawn by free hand",
       [this] {
         canvas.setButtonFreeHand(true);
         drag({{600, 600}, {800, 600}, {800, 800}, {600, 800}});
         canvas.setButtonFreeHand(false);
       }},
      {"pasted",
       [this] {
         canvas.setButtonSelect(true);
         click(350, 350);  // the merged region
         controlKey(GDK_KEY_c);
         controlKey(GDK_KEY_v);
         canvas.setButtonSelect(false);
       }},
      {"handed in by a use case",
       [this] {
         std::vector<baseShape*> list = shapes();
         list.push_back(makeSquare(0.6, 0.6, 0.8, 0.8, 9));
         canvas.setPolygonsModel(list);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    regionShape* first = makeSquare(0.1, 0.1, 0.2, 0.2, 1);
    regionShape* second = makeSquare(0.3, 0.3, 0.4, 0.4, 2);
    canvas.setPolygonsModel({first, second});
    canvas.setIdDraw(3);
    regionShape* merged = replaceByNewRegion({first, second});
    c.add();
    ASSERT_EQ(shapes().size(), 4u);
    baseShape* added = shapes().back();
    recorder.codes.clear();

    controlKey(GDK_KEY_z);
    EXPECT_EQ(canvas.getTakenOff(), std::vector<baseShape*>{added});
    expectShown(merged, true, 0, unnamed);
    expectShown(first, false, 6, "Merge");
    controlKey(GDK_KEY_z);
    expectShown(first, true, 0, unnamed);
    expectShown(second, true, 0, unnamed);
    expectShown(merged, false, 0, unnamed);

    controlKey(GDK_KEY_y);
    expectShown(merged, true, 0, unnamed);
    EXPECT_EQ(canvas.getTakenOff(), std::vector<baseShape*>{added});
    controlKey(GDK_KEY_y);
    EXPECT_TRUE(canvas.getTakenOff().empty());
    EXPECT_EQ(shapes(), (std::vector<baseShape*>{first, second, merged, added}));
    EXPECT_TRUE(added->getVisible());
    EXPECT_EQ(recorder.codes, (Codes{ShapesDeleted, ShapeAdded, ShapesDeleted, ShapeAdded}));

    // Undone again, newest first once more.
    controlKey(GDK_KEY_z);
    EXPECT_EQ(canvas.getTakenOff(), std::vector<baseShape*>{added});
    canvas.polygonsClear();
    recorder.codes.clear();
  }
}

// A hidden shape is never taken off the list: nothing on screen would
// change. With no shape shown, undo does nothing.
TEST_F(CavitraCanvasTest, UndoTakesOffOnlyAShapeShown) {
  circleShape* shown = makeCircle(0.2, 0.2, 30);
  circleShape* hidden = makeCircle(0.8, 0.8, 30);
  canvas.setPolygonsModel({shown, hidden});
  canvas.setButtonSelect(true);
  click(800, 800);
  key(GDK_KEY_Delete);
  canvas.restoreButtons();
  recorder.codes.clear();

  controlKey(GDK_KEY_z);
  EXPECT_EQ(shapes(), std::vector<baseShape*>{hidden});
  EXPECT_EQ(canvas.getTakenOff(), std::vector<baseShape*>{shown});
  controlKey(GDK_KEY_z);
  EXPECT_EQ(shapes(), std::vector<baseShape*>{hidden});
  EXPECT_EQ(canvas.getTakenOff(), std::vector<baseShape*>{shown});
  EXPECT_EQ(recorder.codes, Codes{ShapesDeleted});
}

// A use case that frees a shape of an undone tool's step makes the history
// forget the step: redo then changes nothing and follows no freed shape.
TEST_F(CavitraCanvasTest, AStepWhoseShapeWasFreedIsForgotten) {
  regionShape* first = makeSquare(0.1, 0.1, 0.2, 0.2, 1);
  regionShape* second = makeSquare(0.3, 0.3, 0.4, 0.4, 2);
  canvas.setPolygonsModel({first, second});
  regionShape* merged = replaceByNewRegion({first, second});
  controlKey(GDK_KEY_z);
  freeBehindTheCanvas({first, merged});
  recorder.codes.clear();

  controlKey(GDK_KEY_y);
  expectShown(first, true, 0, unnamed);
  expectShown(merged, false, 0, unnamed);
  EXPECT_TRUE(recorder.codes.empty());
}

TEST_F(CavitraCanvasTest, RedoNeverAddsAShapeTheListHolds) {
  circleShape* first = makeCircle(0.2, 0.2, 30);
  circleShape* second = makeCircle(0.8, 0.8, 30);
  canvas.setPolygonsModel({first, second});
  canvas.setButtonSelect(true);
  click(800, 800);
  key(GDK_KEY_Delete);
  canvas.restoreButtons();  // a tool change: the deletion cannot be undone
  controlKey(GDK_KEY_y);
  EXPECT_EQ(shapes().size(), 2u);
  controlKey(GDK_KEY_z);  // the last shape shown leaves, and comes back last
  controlKey(GDK_KEY_y);
  controlKey(GDK_KEY_y);
  EXPECT_EQ(shapes(), (std::vector<baseShape*>{second, first}));
  EXPECT_TRUE(listIsUnique());

  // A use case handing back a copy of the list taken before an undo.
  const std::vector<baseShape*> copy = shapes();
  controlKey(GDK_KEY_z);
  canvas.setPolygonsModel(copy);
  controlKey(GDK_KEY_y);
  EXPECT_EQ(shapes(), copy);
  EXPECT_TRUE(canvas.getTakenOff().empty());
}

TEST_F(CavitraCanvasTest, ClearingFreesTheShapesUndoTookOffAndForgetsEveryReference) {
  regionShape* region = makeSquare(0.4, 0.4, 0.6, 0.6);
  region->addPoint(makePoint(0.5, 0.5));
  canvas.setPolygonsModel({makeCircle(0.2, 0.2, 30), region});
  canvas.setButtonSelect(true);
  click(200, 200);
  controlKey(GDK_KEY_z);  // the region leaves the list; the canvas keeps it
  EXPECT_EQ(selection().size(), 1u);
  canvas.polygonsClear();  // the sanitizers' leak check sees the region freed
  EXPECT_TRUE(shapes().empty());
  EXPECT_TRUE(selection().empty());
  EXPECT_TRUE(canvas.getTakenOff().empty());
  controlKey(GDK_KEY_z);
  controlKey(GDK_KEY_y);
  EXPECT_TRUE(shapes().empty());

  // Taken off and never cleared: the canvas frees it when it goes.
  CanvasEditor other(ProgramProfile::cavitra().canvas);
  other.setPolygonsModel({makeCircle(0.2, 0.2, 30)});
  other.undo();
  EXPECT_EQ(other.getTakenOff().size(), 1u);
}

TEST_F(CavitraCanvasTest, TheMiddleButtonFinishesOnlyTheRegionOfThePointTool) {
  canvas.setButtonPointDraw(true);
  click(300, 300);
  click(600, 300);
  click(600, 600);
  canvas.pressButton(2, 600, 600);
  click(700, 700);  // starts a new region
  ASSERT_EQ(shapes().size(), 2u);
  EXPECT_EQ(dynamic_cast<regionShape*>(shapes()[0])->getLinePoints().size(), 4u);  // closed
  EXPECT_EQ(dynamic_cast<regionShape*>(shapes()[1])->getLinePoints().size(), 1u);
  canvas.setButtonPointDraw(false);
  const std::vector<baseShape*> before = shapes();

  canvas.setButtonCircles(true);
  press(200, 200);
  moveTo(230, 200);
  canvas.pressButton(2, 230, 200);  // no point-draw region open: nothing is finished
  release(230, 200);
  ASSERT_EQ(shapes().size(), before.size() + 1);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), shapes().begin()));
  auto* circle = dynamic_cast<circleShape*>(shapes().back());
  ASSERT_NE(circle, nullptr);
  EXPECT_DOUBLE_EQ(circle->getRadius(), 30);
}

TEST_F(CavitraCanvasTest, APressSelectsEveryShapeUnderThePointerAndAnnouncesOnlyRegions) {
  regionShape* withPoint = makeSquare(0.2, 0.2, 0.6, 0.6, 1);
  pointShape* inner = makePoint(0.4, 0.4);
  withPoint->addPoint(inner);
  circleShape* circle = makeCircle(0.4, 0.4, 50, 2);
  regionShape* plain = makeSquare(0.3, 0.3, 0.7, 0.7, 3);
  regionShape* elsewhere = makeSquare(0.8, 0.8, 0.9, 0.9, 4);
  canvas.setPolygonsModel({withPoint, circle, plain, elsewhere});
  canvas.setButtonSelect(true);
  canvas.setMoveObjects(true);

  drag({{400, 400}, {420, 400}});
  // The region's inner point stands for it; the circle is taken silently.
  EXPECT_EQ(selection(), (std::vector<baseShape*>{inner, circle, plain}));
  EXPECT_FALSE(withPoint->getSelected());
  EXPECT_EQ(recorder.codes, Codes{RegionSelected});
  EXPECT_NEAR(circle->getX(), 0.42, 1e-12);  // dragged without a word
}

TEST_F(CavitraCanvasTest, ACystDraggedFarPastAnEdgeStopsThereWhole) { dragACystFarPastEachEdge(); }

TEST_F(CavitraCanvasTest, AShapeSelectedAgainIsInTheSelectionOnce) { selectTwiceAndDrag(); }

TEST_F(CavitraCanvasTest, ShapesMovedOrDrawnAtTheSmallestScaleStayWhereTheFileMayHoldThem) {
  dragAndDrawFarOffThePictureAtTheSmallestScale();
}

TEST_F(CavitraCanvasTest, AMeasuringLineTakesAnIdOfItsOwnAndASelectionBoxKeepsTheZoom) {
  canvas.setButtonRule(true);
  drag({{100, 100}, {300, 100}});
  canvas.restoreButtonsWithoutZoom();
  canvas.setButtonCircles(true);
  drag({{500, 500}, {530, 500}});
  ASSERT_EQ(shapes().size(), 2u);
  EXPECT_EQ(shapes()[0]->getId(), 1);
  EXPECT_EQ(shapes()[1]->getId(), 2);
  EXPECT_EQ(canvas.getIdDraw(), 3);

  canvas.restoreButtonsWithoutZoom();
  canvas.scroll(CanvasEditor::WheelDirection::Up, 0, 500, 500);
  const double zoomed = canvas.getView().getScale();
  ASSERT_NE(zoomed, 1.0);
  canvas.setButtonSelectRectangle(true);
  press(500, 500);
  EXPECT_DOUBLE_EQ(canvas.getView().getScale(), zoomed);
  EXPECT_FALSE(canvas.getView().isFitting());
  release(500, 500);
}

TEST_F(CavitraCanvasTest, APointClickedInsideARegionIsDroppedWithItsIdSpent) {
  canvas.setPointsInRegion(ProgramProfile::cavitra().canvas.pointsJoinRegions);
  regionShape* region = makeSquare(0.2, 0.2, 0.6, 0.6);
  canvas.setPolygonsModel({region});
  canvas.setButtonPoint(true);

  click(400, 400);
  EXPECT_TRUE(region->getPoints().empty());
  EXPECT_EQ(shapes().size(), 1u);
  EXPECT_TRUE(recorder.codes.empty());
  click(800, 800);
  ASSERT_EQ(shapes().size(), 2u);
  EXPECT_EQ(shapes()[1]->getId(), region->getId() + 2);
  EXPECT_EQ(recorder.codes, Codes{ShapeAdded});
}

// However a shape comes onto the list, no two shapes or inner points share
// an id: a file holding one id twice keeps it on the first item and the
// others of its ids as they are; a measuring line, a shape drawn after the
// next id was set from the list alone, and a tool's new region numbered from
// the list alone, each take an id that no shape has, also none that undo
// took off and redo puts back.
TEST_F(CavitraCanvasTest, NoTwoShapesShareAnId) {
  regionShape* region = makeSquare(0.1, 0.1, 0.2, 0.2, 4);
  pointShape* inner = makePoint(0.15, 0.15, 4);
  region->addPoint(inner);
  circleShape* circle = makeCircle(0.5, 0.5, 10, 9);
  regionShape* sameId = makeSquare(0.3, 0.3, 0.4, 0.4, 9);
  canvas.setPolygonsModel({region, circle, sameId});
  EXPECT_EQ(region->getId(), 4);
  EXPECT_EQ(circle->getId(), 9);
  EXPECT_EQ(inner->getId(), 10);
  EXPECT_EQ(sameId->getId(), 11);
  EXPECT_EQ(canvas.getIdDraw(), 12);

  canvas.setButtonRule(true);
  drag({{100, 700}, {300, 700}});
  canvas.restoreButtonsWithoutZoom();
  canvas.setButtonCircles(true);
  drag({{700, 700}, {720, 700}});
  ASSERT_EQ(shapes().size(), 5u);
  EXPECT_EQ(shapes()[3]->getId(), 12);
  baseShape* drawn = shapes()[4];
  EXPECT_EQ(drawn->getId(), 13);

  controlKey(GDK_KEY_z);  // the circle drawn leaves the list
  ASSERT_EQ(canvas.getTakenOff(), std::vector<baseShape*>{drawn});
  canvas.setIdDraw(ShapeIds::next(shapes()));
  drag({{800, 800}, {820, 800}});
  EXPECT_EQ(shapes().back()->getId(), 14);
  std::vector<baseShape*> withTool = shapes();
  withTool.push_back(makeSquare(0.6, 0.1, 0.7, 0.2, 13));
  canvas.setPolygonsModel(withTool);
  EXPECT_EQ(shapes().back()->getId(), 15);
  controlKey(GDK_KEY_y);
  ASSERT_EQ(shapes().back(), drawn);

  std::vector<int> ids;
  for (const baseShape* item : ShapeIds::itemsOf(shapes())) ids.push_back(item->getId());
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<int>{4, 9, 10, 11, 12, 13, 14, 15}));
}

TEST_F(CanvasEditorTest, EveryShapeMadeAfterTheLargestIdOpensAgain) {
  addEveryWayAfterTheLargestId([this] {
    canvas.setButtonAngle(true);
    click(500, 800);
    click(600, 850);
    click(700, 800);
    canvas.restoreButtonsWithoutZoom();
  });
}

TEST_F(CavitraCanvasTest, EveryShapeMadeAfterTheLargestIdOpensAgain) {
  addEveryWayAfterTheLargestId([this] {
    canvas.setButtonArc(true);
    drag({{500, 800}, {600, 850}, {700, 800}});
    canvas.restoreButtonsWithoutZoom();
  });
}

TEST(CanvasWithoutPictureTest, EveryToolAndViewOperationDoesNothing) {
  CanvasEditor canvas(ProgramProfile::lumora().canvas);
  Recorder recorder;
  canvas.subscribe(&recorder);
  canvas.setAllocation(500, 400);
  canvas.fit();
  canvas.prepareFrame(500, 400);
  canvas.reset();
  canvas.setFocus(0.5, 0.5);
  canvas.scroll(CanvasEditor::WheelDirection::Up, 0, 100, 100);
  canvas.pressButton(3, 10, 10);
  canvas.movePointer(50, 50);
  canvas.releaseButton(3, 50, 50);
  for (auto setTool : {&CanvasEditor::setButtonCircles, &CanvasEditor::setButtonFreeHand,
                       &CanvasEditor::setButtonPointDraw, &CanvasEditor::setButtonPoint,
                       &CanvasEditor::setButtonRule, &CanvasEditor::setButtonAngle, &CanvasEditor::setButtonArc,
                       &CanvasEditor::setButtonSelectRectangle, &CanvasEditor::setButtonSelect}) {
    (canvas.*setTool)(true);
  }
  canvas.pressButton(1, 250, 200);
  canvas.movePointer(300, 250);
  canvas.releaseButton(1, 300, 250);
  EXPECT_FALSE(canvas.canDraw());
  EXPECT_TRUE(canvas.getPolygonsNew().empty());
  EXPECT_TRUE(recorder.codes.empty());
  EXPECT_DOUBLE_EQ(canvas.getView().getScale(), 1.0);
}

TEST_F(CanvasEditorTest, FitModeRefitsEveryFrameAndWheelAndPanLeaveIt) {
  canvas.prepareFrame(500, 800);
  EXPECT_DOUBLE_EQ(canvas.getView().getScale(), 0.5);
  EXPECT_EQ(recorder.codes, Codes{ViewChanged});

  canvas.setAllocation(500, 800);
  canvas.scroll(CanvasEditor::WheelDirection::Other, -1.0, 250, 400);  // a smooth notch up
  EXPECT_DOUBLE_EQ(canvas.getView().getScale(), 0.525);
  canvas.prepareFrame(500, 800);
  EXPECT_DOUBLE_EQ(canvas.getView().getScale(), 0.525);

  canvas.fit();
  canvas.prepareFrame(500, 800);
  canvas.pressButton(3, 100, 100);
  canvas.releaseButton(3, 100.7, 100.4);  // a right click without motion
  EXPECT_DOUBLE_EQ(canvas.getView().getFocusX(), 500);
  EXPECT_TRUE(canvas.getView().isFitting());
  // The picture spans the window's width, so the drag is refused on X but
  // not on Y; the release applies the rest of the drag without any test.
  canvas.pressButton(3, 100, 100);
  canvas.movePointer(90, 110);
  EXPECT_DOUBLE_EQ(canvas.getView().getFocusX(), 500);
  EXPECT_DOUBLE_EQ(canvas.getView().getFocusY(), 500 - 10 / 0.5);
  canvas.releaseButton(3, 80, 120);
  EXPECT_DOUBLE_EQ(canvas.getView().getFocusX(), 500 + 10 / 0.5);
  EXPECT_DOUBLE_EQ(canvas.getView().getFocusY(), 500 - 20 / 0.5);
  EXPECT_FALSE(canvas.getView().isFitting());
  EXPECT_EQ(recorder.codes, (Codes{ViewChanged, ViewChanged, ViewChanged, ViewChanged}));
}

}  // namespace
