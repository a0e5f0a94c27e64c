/*
 * Tests of Model::ModelFachade that write annotation and preferences XML into a temporary folder,
 * read them back, and check which reads change the model's picture record, calibration and
 * settings. Each fixture test starts from a fresh TemporaryHome and a model whose picture is
 * cells.png at 1000 x 500, so a leaked setting from a file shows as a changed name, width or
 * calibration. Shapes the tests build with circle, and every vector a reader returns, are owned by
 * the test and freed with deleteAll. Refused batch files are gathered in UnreadAnnotations, whose
 * message is checked line by line. The preferences-number test switches the global ProgramProfile
 * and sets lumora back at its end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FileText.h"
#include "ModelFachade.h"
#include "ProgramProfile.h"
#include "TemporaryHome.h"
#include "UnreadAnnotations.h"
#include "circleShape.h"

namespace {

// The centre is given as fractions of the picture: on the 1000 x 500 picture, (0.5, 0.5) is the
// pixel (500, 250), as the inner-shape test traces. The caller owns the new shape.
circleShape* circle(double radius, double x, double y, bool visible = true) {
  return new circleShape(radius, x, y, 1, visible, false, false, true, 0, 0, 0);
}

// Deletes the shapes but not the vector, so its pointers must not be used afterwards.
void deleteAll(const std::vector<baseShape*>& shapes) {
  for (baseShape* shape : shapes) delete shape;
}

class ModelFachadeTest : public ::testing::Test {
 protected:
  // Runs before each test, so every check for cells.png or width 1000 relies on this record.
  void SetUp() override { model.setImageProperties("cells.png", 1000, 500); }

  // Keeps each test's files inside its own temporary folder.
  std::string path(const std::string& name) const { return (temp.work() / name).string(); }

  TemporaryHome temp;
  Model::ModelFachade model;
};

TEST_F(ModelFachadeTest, SetImagePropertiesTruncatesTheSize) {
  // Sizes are truncated, not rounded: 640.9 gives 640, where rounding would give 641.
  model.setImageProperties("a.png", 640.9, 480.2);
  EXPECT_EQ(model.getImage()->getWidth(), 640);
  EXPECT_EQ(model.getImage()->getHeight(), 480);
  EXPECT_EQ(model.getImageName(), "a.png");
}

TEST_F(ModelFachadeTest, SavedCalibrationComesBackAndAFileWithoutItSwitchesItOff) {
  model.setCalibration(0.5);
  std::vector<baseShape*> shapes{circle(20, 0.5, 0.5)};
  ASSERT_TRUE(model.writePolygons(path("calibrated.xml"), shapes));
  // The second file is written with calibration off, so the two files differ only in that setting.
  model.setCalibrationActive(false);
  ASSERT_TRUE(model.writePolygons(path("plain.xml"), shapes));

  // A fresh model reads both files in turn, so reading plain.xml must switch off what
  // calibrated.xml switched on, and the value falls back to 1.0.
  Model::ModelFachade reader;
  std::vector<baseShape*> read = reader.readXML(path("calibrated.xml"));
  ASSERT_EQ(read.size(), 1u);
  EXPECT_TRUE(reader.isCalibrationActive());
  EXPECT_DOUBLE_EQ(reader.getCalibration(), 0.5);
  EXPECT_EQ(reader.getImage()->getWidth(), 1000);
  deleteAll(read);

  read = reader.readXML(path("plain.xml"));
  EXPECT_FALSE(reader.isCalibrationActive());
  EXPECT_DOUBLE_EQ(reader.getCalibration(), 1.0);
  deleteAll(read);
  deleteAll(shapes);
}

TEST_F(ModelFachadeTest, BatchReadLeavesTheCurrentSettingsAndImageAlone) {
  model.setCalibration(0.5);
  std::vector<baseShape*> shapes{circle(20, 0.5, 0.5)};
  ASSERT_TRUE(model.writePolygons(path("batch.xml"), shapes));
  deleteAll(shapes);

  Model::ModelFachade reader;
  reader.setImageProperties("open.png", 10, 20);
  // A batch read returns shapes only; the file's calibration and picture size stay readable
  // through readPreferencesXML and readImagePropertiesXML without reaching the reader's own state.
  std::vector<baseShape*> read = reader.readPolygonsXML(path("batch.xml"));
  EXPECT_EQ(read.size(), 1u);
  EXPECT_FALSE(reader.isCalibrationActive());
  EXPECT_TRUE(reader.readPreferencesXML()->isCalibrationActive());
  EXPECT_DOUBLE_EQ(reader.readPreferencesXML()->getCalibration(), 0.5);
  EXPECT_EQ(reader.readImagePropertiesXML()->getWidth(), 1000);
  EXPECT_EQ(reader.getImageName(), "open.png");
  deleteAll(read);
}

TEST_F(ModelFachadeTest, FailedReadChangesNothing) {
  model.setCalibration(0.5);
  // The file records width 0 and ends inside a tag, so it is refused both for its record and for
  // its XML.
  std::ofstream(path("broken.xml")) << "<Poligonos filename=\"other.png\" width=\"0\" height=\"9\"><Point x=\"1\"";
  EXPECT_TRUE(model.readXML(path("broken.xml")).empty());
  EXPECT_TRUE(model.readXML(path("missing.xml")).empty());
  EXPECT_EQ(model.getImageName(), "cells.png");
  EXPECT_EQ(model.getImage()->getWidth(), 1000);
  EXPECT_TRUE(model.isCalibrationActive());
  EXPECT_DOUBLE_EQ(model.getCalibration(), 0.5);
}

// A sample export reads its files one after the other and lists each one
// refused with the reader's reason; a file read after a refused one is not
// listed.
TEST_F(ModelFachadeTest, BatchReadsListEveryRefusedFileWithItsReason) {
  std::vector<baseShape*> shapes{circle(20, 0.5, 0.5)};
  ASSERT_TRUE(model.writePolygons(path("whole.xml"), shapes));
  deleteAll(shapes);
  const std::string whole = readFileText(path("whole.xml"));
  // Half the bytes of a valid file, so the XML parser meets an early end.
  writeFileText(path("truncated.xml"), whole.substr(0, whole.size() / 2));
  writeFileText(path("foreign.xml"), "<Other/>");

  Model::ModelFachade reader;
  UnreadAnnotations unread;
  // whole.xml follows a refused file, so the refusal must be cleared by the next good read, or it
  // would be listed twice; three refused files give a heading plus three lines.
  for (const char* name : {"truncated.xml", "whole.xml", "missing.xml", "foreign.xml", "whole.xml"}) {
    deleteAll(reader.readPolygonsXML(path(name)));
    // An empty refusal means the read succeeded.
    if (!reader.readRefusalXML().empty()) unread.add(path(name), reader.readRefusalXML());
  }

  std::vector<std::string> lines;
  std::ostringstream wholeList;
  const std::string told = unread.message("/results/sample.csv", wholeList);
  // So few files with short names are shown whole.
  EXPECT_EQ(wholeList.str(), told + "\n");
  std::istringstream message(told);
  for (std::string line; std::getline(message, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0],
            "The sample CSV /results/sample.csv was written without the annotation files that could not be read:");
  const std::string truncated = path("truncated.xml") + ": ";
  EXPECT_EQ(lines[1].rfind(truncated, 0), 0u) << lines[1];
  // More than the name, the colon and the closing period, so some reason is present.
  EXPECT_GT(lines[1].size(), truncated.size() + 1) << "no reason: " << lines[1];
  EXPECT_EQ(lines[2], path("missing.xml") + ": the file does not exist.");
  EXPECT_EQ(lines[3],
            path("foreign.xml") + ": it is not an annotation file: no Poligonos element gives the picture's size.");
}

// A file is read whole before any of it is used: until it is taken the model
// keeps its picture record and calibration, and a refused file says why.
TEST_F(ModelFachadeTest, AnnotationIsReadWholeBeforeItIsTaken) {
  model.setCalibration(0.5);
  // The root records a name, size and calibration unlike the model's, so any value taken too early
  // shows in the checks below.
  const std::string root = "<Poligonos filename=\"other.png\" width=\"3200\" height=\"2400\" calibration=\"2\">";
  const struct {
    const char* name;
    std::string text;
    const char* reason;  // empty: the file is read
  } cases[] = {
      {"read.xml", root + "<Circle x=\"10\" y=\"10\" r=\"4\" id=\"1\"/></Poligonos>", ""},
      {"entity.xml",
       "<?xml version=\"1.0\"?><!DOCTYPE Poligonos [<!ENTITY secret SYSTEM \"/etc/passwd\">]>" + root +
           "<Point x=\"1\" y=\"1\" name=\"&secret;\"/></Poligonos>",
       "external entity"},
      {"latin1.xml", root + "<Point x=\"1\" y=\"1\" name=\"Zelle\xE4\"/></Poligonos>", "UTF-8"},
      {"infinite.xml", root + "<Circle x=\"10\" y=\"10\" r=\"1e300\" id=\"4\"/></Poligonos>",
       "Circle element with id 4"},
      {"huge.xml",
       "<Poligonos filename=\"big.png\" width=\"2147483647\" height=\"2147483647\"><Circle x=\"10\" y=\"10\" "
       "r=\"4\" id=\"1\"/></Poligonos>",
       "the picture it records is 2147483647 x 2147483647 pixels"},
      {"far.xml", root + "<FreeHand id=\"2\"><FPoint x=\"1e12\" y=\"10\"/></FreeHand></Poligonos>",
       "FreeHand element with id 2 lies far outside the picture"},
      {"other.xml", "<Preferences System=\"1\"/>", "not an annotation file"},
      {"cut.xml", root + "<Point x=\"1\"", "end of Start Tag Point"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Written in binary so bytes such as the Latin-1 one in latin1.xml reach the reader as they
    // are.
    std::ofstream(path(c.name), std::ios::binary) << c.text;
    // Reading only checks the file; the model keeps cells.png, 1000 and 0.5 even for a readable
    // file until takeAnnotation.
    Model::AnnotationRead read = model.readAnnotationFile(path(c.name));
    EXPECT_EQ(read.file(), path(c.name));
    EXPECT_EQ(model.getImageName(), "cells.png");
    EXPECT_EQ(model.getImage()->getWidth(), 1000);
    EXPECT_DOUBLE_EQ(model.getCalibration(), 0.5);
    if (*c.reason != '\0') {
      EXPECT_FALSE(read.readable());
      EXPECT_NE(read.refusal().find(c.reason), std::string::npos) << read.refusal();
      // A refusal must fit on one line of the shown list.
      EXPECT_EQ(read.refusal().find('\n'), std::string::npos) << read.refusal();
      continue;
    }
    ASSERT_TRUE(read.readable()) << read.refusal();
    EXPECT_EQ(read.recordedWidth(), 3200);
    EXPECT_EQ(read.recordedHeight(), 2400);
    // Taking the read applies the file's picture name, size and calibration to the model.
    std::vector<baseShape*> shapes = model.takeAnnotation(read);
    EXPECT_EQ(shapes.size(), 1u);
    EXPECT_EQ(model.getImageName(), "other.png");
    EXPECT_EQ(model.getImage()->getWidth(), 3200);
    EXPECT_DOUBLE_EQ(model.getCalibration(), 2);
    deleteAll(shapes);
    // Restores the starting state so the next case is checked against the same values.
    model.setImageProperties("cells.png", 1000, 500);
    model.setCalibration(0.5);
  }
  EXPECT_EQ(model.readAnnotationFile(path("missing.xml")).refusal(), "the file does not exist");
  // The work folder itself is a directory, so it is refused as not a regular file.
  EXPECT_EQ(model.readAnnotationFile(temp.work().string()).refusal(), "it is not a regular file");
}

// A preferences file is taken whole or not at all: one the XML parser gives
// up on midway leaves every setting as it was, what it read before the error
// too, and says why on one line.
TEST_F(ModelFachadeTest, APreferencesFileThatIsNotReadWholeChangesNoSetting) {
  const std::string calibration =
      "<Calibration Active=\"1\" Value=\"7.5\" minDiameter=\"33\" maxDiameter=\"800\"/>";
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"unknown-tag-left-open.xml", "<Preferences System=\"10\">" + calibration + "<oops></Preferences>"},
      {"garbage.xml", "\x01\x02 this is no XML \xff"},
      {"empty.xml", ""},
      {"mismatched.xml",
       "<Preferences System=\"4\">" + calibration + "<ImagePath dir=\"/elsewhere\"></XMLPath></Preferences>"},
      {"cut.xml", "<Preferences System=\"4\">" + calibration + "<ImagePath dir=\"/elsew"},
  };
  // A setting away from its default, so the comparison below catches a reset as well as a partial
  // read.
  model.set_image_folder("/pictures");
  ASSERT_TRUE(model.writePreferences(path("before.xml")));
  const std::string before = readFileText(path("before.xml"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeFileText(path(c.name), c.text);
    // The refusal text is empty on success, as the good file in the next test shows.
    const std::string refusal = model.readPreferencesXMLFile(path(c.name));
    EXPECT_NE(refusal.find("Document not well-formed."), std::string::npos) << refusal;
    EXPECT_EQ(refusal.find('\n'), std::string::npos) << refusal;
    ASSERT_TRUE(model.writePreferences(path("after.xml")));
    // A byte-equal file proves that no setting read before the error was kept.
    EXPECT_EQ(readFileText(path("after.xml")), before);
  }
}

// The numeric attributes of a preferences file and values out of range for
// each; every one of them also meets text, NaN and infinities.
struct NumericAttribute {
  std::string element;
  std::string attribute;
  // Values of the right form that the attribute must still refuse.
  std::vector<std::string> outOfRange;
};

std::vector<NumericAttribute> numericAttributes() {
  // Twenty-four attributes in all: these five, sixteen colour components and three widths.
  std::vector<NumericAttribute> numeric = {
      {"Preferences", "System", {"1.5", "99999999999"}},
      {"Calibration", "Active", {"2", "-1", "0.5"}},
      {"Calibration", "Value", {"0", "-0.5", "-1"}},
      // The file holds the limits 300 and 900: a maximum not above the
      // minimum is out of range.
      {"Calibration", "minDiameter", {"2", "-5", "12.5", "99999999999"}},
      {"Calibration", "maxDiameter", {"300", "299", "2", "-900"}},
  };
  for (const char* element : {"PointPreference", "CirclePreference", "RegionPreference", "CategoryPreferences"}) {
    for (const char* component : {"blue", "red", "green", "alpha"})
      numeric.push_back({element, component, {"-0.1", "1.5", "1,5"}});
  }
  for (const char* element : {"PointPreference", "CirclePreference", "RegionPreference"})
    numeric.push_back({element, "width", {"0", "-1", "0.5", "2,5,3"}});
  return numeric;
}

// `text` with the value of the first `attribute` of the first `element`
// replaced; empty when the text has no such attribute.
std::string withValue(const std::string& text, const std::string& element, const std::string& attribute,
                      const std::string& value) {
  // The trailing space makes "Point" not match "PointPreference".
  const std::size_t tag = text.find("<" + element + " ");
  if (tag == std::string::npos) return "";
  const std::size_t start = text.find(" " + attribute + "=\"", tag);
  // The attribute must come before the tag's first '>', so it belongs to this element and not a
  // later one.
  if (start == std::string::npos || start > text.find('>', tag)) return "";
  // Skips the space, the equals sign and the opening quote: for " Value=\"" found at start, the
  // value begins at start + 5 + 3.
  const std::size_t from = start + attribute.size() + 3;
  // Keeps everything from the closing quote on, so only the old value is replaced.
  return text.substr(0, from) + value + text.substr(text.find('"', from));
}

// A value that is no number of its attribute's kind refuses the program's
// own file as a malformed file is refused: no setting changes, and the
// reason names the attribute and its element. The same file with good
// values, decimal commas and a bare leading point among them, applies whole.
TEST(PreferencesFileNumbers, AValueThatIsNoNumberOfItsKindRefusesTheWholeFile) {
  // "1e400" overflows a double and "" is no number at all.
  const std::vector<std::string> notNumbers = {"abc", "", "12abc", "nan", "inf", "-inf", "1e400", "--1"};
  for (const ProgramProfile* profile : {&ProgramProfile::lumora(), &ProgramProfile::cavitra()}) {
    SCOPED_TRACE(profile->programName);
    // Selecting a profile changes global state, which the line at the end sets back to lumora for
    // later tests.
    ProgramProfile::select(*profile);
    TemporaryHome temp;
    const auto path = [&temp](const std::string& name) { return (temp.work() / name).string(); };
    Model::ModelFachade model;
    model.setCalibration(0.5);
    // The limits 300 and 900 that the maxDiameter values of 300 and below must fail against.
    model.getPreferences()->setDiameters(300, 900);
    ASSERT_TRUE(model.writePreferences(path("own.xml")));
    const std::string own = readFileText(path("own.xml"));
    // before.xml differs from own.xml in calibration and folder, so a bad file derived from
    // own.xml that applied even partly would not match before.
    model.setCalibrationActive(false);
    model.set_image_folder("/before");
    ASSERT_TRUE(model.writePreferences(path("before.xml")));
    const std::string before = readFileText(path("before.xml"));

    int attributesMet = 0;
    for (const NumericAttribute& numeric : numericAttributes()) {
      // The probe value only tests whether the profile's file holds the attribute.
      if (withValue(own, numeric.element, numeric.attribute, "0").empty()) continue;
      ++attributesMet;
      std::vector<std::string> bad = notNumbers;
      bad.insert(bad.end(), numeric.outOfRange.begin(), numeric.outOfRange.end());
      for (const std::string& value : bad) {
        SCOPED_TRACE(numeric.element + " " + numeric.attribute + "=\"" + value + "\"");
        writeFileText(path("bad.xml"), withValue(own, numeric.element, numeric.attribute, value));
        const std::string refusal = model.readPreferencesXMLFile(path("bad.xml"));
        // The reason must name both attribute and element.
        EXPECT_NE(refusal.find("the attribute " + numeric.attribute + " of the element " + numeric.element + " "),
                  std::string::npos)
            << refusal;
        ASSERT_TRUE(model.writePreferences(path("after.xml")));
        EXPECT_EQ(readFileText(path("after.xml")), before);
      }
    }
    // Lumora's file holds class colours besides the three styles; Cavitra's
    // has no classes.
    EXPECT_EQ(attributesMet, profile == &ProgramProfile::lumora() ? 24 : 20);

    // A decimal comma, and below a bare leading point, must both read as numbers.
    std::string good = withValue(own, "Calibration", "Value", "0,25");
    good = withValue(good, "RegionPreference", "green", "0,5");
    good = withValue(good, "PointPreference", "width", "3");
    good = withValue(good, "PointPreference", "alpha", ".5");
    writeFileText(path("good.xml"), good);
    EXPECT_EQ(model.readPreferencesXMLFile(path("good.xml")), "");
    // Calibration comes back on because own.xml was written while it was active.
    EXPECT_TRUE(model.isCalibrationActive());
    EXPECT_DOUBLE_EQ(model.getCalibration(), 0.25);
    EXPECT_EQ(model.getPreferences()->getMinimumDiameter(), 300);
    // The folder is the one own.xml recorded, not the "/before" set afterwards.
    EXPECT_EQ(model.get_image_folder(), "/home");
    // Index 2 of the region settings holds green; indices 3 and 4 of the point settings hold alpha
    // and width.
    EXPECT_DOUBLE_EQ(model.getPreferences()->getRegionPreferences()[2], 0.5);
    EXPECT_DOUBLE_EQ(model.getPreferences()->getPointPreferences()[3], 0.5);
    EXPECT_DOUBLE_EQ(model.getPreferences()->getPointPreferences()[4], 3);
  }
  ProgramProfile::select(ProgramProfile::lumora());
}

TEST_F(ModelFachadeTest, FailedSaveIsReported) {
  std::vector<baseShape*> shapes{circle(20, 0.5, 0.5)};
  // A missing folder is not created; the write reports false.
  EXPECT_FALSE(model.writePolygons(path("no-such-folder/a.xml"), shapes));
  EXPECT_FALSE(model.writePreferences(path("no-such-folder/preferences.xml")));
  deleteAll(shapes);
}

TEST_F(ModelFachadeTest, CreatePreferencesResetsTheSameObject) {
  Preferences* held = model.getPreferences();
  held->setCalibration(3.0);
  held->setAlgorithm(4);
  // Resets the held object in place, so pointers taken earlier stay valid and see the defaults.
  model.createPreferences();
  EXPECT_EQ(model.getPreferences(), held);
  EXPECT_FALSE(held->isCalibrationActive());
  EXPECT_EQ(held->getAlgorithm(), 10);
  // The sample preferences are reset to the same default algorithm, 10.
  EXPECT_EQ(model.getPreferencesSample()->getAlgorithm(), 10);
}

TEST_F(ModelFachadeTest, InnerShapesAreMarkedAndRemoved) {
  // Image 1000 x 500: a circle of radius 100 at (500, 250) holds the centre of
  // one of radius 10 at (520, 250); a third far away touches neither.
  baseShape* outer = circle(100, 0.5, 0.5);
  baseShape* inner = circle(10, 0.52, 0.5);
  baseShape* apart = circle(10, 0.05, 0.1);
  // Only inner's centre lies in another circle, so outer and apart are kept in their input order.
  std::vector<baseShape*> kept = model.removeInnerPolygons({inner, outer, apart});
  EXPECT_EQ(kept, (std::vector<baseShape*>{outer, apart}));
  deleteAll(kept);
}

TEST_F(ModelFachadeTest, MaximumDiameterCountsVisibleShapesOnly) {
  std::vector<baseShape*> shapes{circle(30, 0.5, 0.5), circle(80, 0.2, 0.2, false)};
  // Radius 30 gives diameter 60; the hidden circle of radius 80 is ignored, and no visible shape
  // or no shape gives 0.
  EXPECT_DOUBLE_EQ(model.maximumDiameter(shapes), 60.0);
  EXPECT_DOUBLE_EQ(model.maximumDiameter({shapes[1]}), 0.0);
  EXPECT_DOUBLE_EQ(model.maximumDiameter({}), 0.0);
  deleteAll(shapes);
}

}  // namespace
