/*
 * Holds two sets of image and preferences: image and preferences are the working pair, while
 * imageXML and preferencesXML take annotation files read on the side. Annotation reads go through
 * AnnotationRead, which is applied only when it is not refused. Polygons and preferences are
 * written through the XMLDAO writers, which are given the working image. The shape methods mark
 * shapes that lie inside others and can delete them. The facade creates the objects it points to
 * and deletes them on destruction.
 */
#include "ModelFachade.h"

#include <libxml++/exceptions/exception.h>

#include <clocale>
#include <cmath>
#include <iostream>
#include <utility>

#include "ImageMultiple.h"
#include "ProgramProfile.h"
#include "XMLDAOPolygons.h"
#include "XMLDAOPreferences.h"
#include "XmlParseFailure.h"

namespace Model {

namespace {
// Algorithm numbers above this one work on multi-channel images.
constexpr int lastSingleImageAlgorithm = 100;
}  // namespace

// The algorithm number of the fresh preferences decides once whether both images are
// single-channel ImageClass objects or ImageMultiple objects.
ModelFachade::ModelFachade() : readOptions(ProgramProfile::current().polygonsFile) {
  preferences = new Preferences();
  preferencesXML = new Preferences();
  if (ProgramProfile::current().keepsBatchSettings) prefsample = new PreferencesSample(preferences);
  if (preferences->getAlgorithm() <= lastSingleImageAlgorithm) {
    image = new ImageClass();
    imageXML = new ImageClass();
  } else {
    image = new ImageMultiple();
    imageXML = new ImageMultiple();
  }
}

ModelFachade::~ModelFachade() {
  delete preferences;
  delete preferencesXML;
  delete image;
  delete imageXML;
  delete prefsample;
}

std::string ModelFachade::readAnnotation(const std::string& file, ImageClass* target, Preferences* settings,
                                         std::vector<baseShape*>& shapes) const {
  // On a refusal the refusal text is returned, and target, settings and shapes are left untouched.
  // Otherwise the read is applied and its shapes are handed over, with "" returned.
  AnnotationRead read(file, *target, readOptions);
  if (!read.readable()) return read.refusal();
  read.applyTo(*target, *settings);
  shapes = read.takeShapes();
  return "";
}

AnnotationRead ModelFachade::readAnnotationFile(const std::string& file) const {
  return AnnotationRead(file, *image, readOptions);
}

std::vector<baseShape*> ModelFachade::takeAnnotation(AnnotationRead& read) {
  read.applyTo(*image, *preferences);
  std::cout << "ReadXML:: Tamaño poligonos " << read.shapeCount() << std::endl;
  return read.takeShapes();
}

// The refusal is dropped here: a refused file gives an empty list.
std::vector<baseShape*> ModelFachade::readOnlyXML(std::string file) {
  std::vector<baseShape*> shapes;
  readAnnotation(file, image, preferences, shapes);
  return shapes;
}

// Unlike readPolygonsXML, this fills the working image and preferences through takeAnnotation.
std::vector<baseShape*> ModelFachade::readXML(std::string file) {
  AnnotationRead read = readAnnotationFile(file);
  if (!read.readable()) return {};
  return takeAnnotation(read);
}

std::vector<baseShape*> ModelFachade::readPolygonsXML(std::string file) {
  bool readable = false;
  return readPolygonsXML(std::move(file), readable);
}

std::vector<baseShape*> ModelFachade::readPolygonsXML(std::string file, bool& readable) {
  std::vector<baseShape*> shapes;
  // The refusal is kept in refusalXML for the caller, and readable is true only when it is empty.
  refusalXML = readAnnotation(file, imageXML, preferencesXML, shapes);
  readable = refusalXML.empty();
  if (!readable) return shapes;
  if (ProgramProfile::current().traces.modelOperations)
    std::cout << "ReadXML:: Tama\xC3\x83\xC2\xB1o poligonos " << shapes.size() << std::endl;
  else
    std::cout << "Model::ReadXML:: " << file << " No. polygons " << shapes.size() << std::endl;
  return shapes;
}

bool ModelFachade::writePolygons(std::string file, std::vector<baseShape*> shapes) {
  // Cavitra traces the facade's call and then the writer's file and count.
  if (ProgramProfile::current().traces.modelOperations)
    std::cout << "writePolygons Model: en XML" << file << std::endl
              << "xmldaoPolygons: file= " << file << " Poligons: " << shapes.size() << std::endl;
  // The calibration is passed only when it is active; otherwise the writer receives -1.0.
  XMLDAOPolygons writer(image, preferences->isCalibrationActive() ? preferences->getCalibration() : -1.0);
  writer.setDiameters(preferences->getMinimumDiameter(), preferences->getMaximumDiameter());
  return writer.writePoligonsXML(file, shapes);
}

bool ModelFachade::writePreferences(std::string file) {
  try {
    XMLDAOPreferences writer(image, -1.0);
    return writer.writePreferences(file, preferences);
  } catch (const xmlpp::exception& e) {
    std::cerr << "libxml++ exception: " << e.what() << std::endl;
    return false;
  }
}

std::string ModelFachade::readPreferencesXMLFile(std::string file) {
  // The "C" locale makes numbers read with a point as their decimal separator. The setting holds
  // for the whole process and is not restored.
  std::setlocale(LC_ALL, "C");
  XMLDAOPreferences reader(image, -1.0);
  // The file is read into a copy, taken only when the file is not refused:
  // a file refused midway changes no setting.
  Preferences read = *preferences;
  reader.setPreferences(read);
  reader.set_substitute_entities(true);
  std::string refusal;
  try {
    refusal = reader.readPreferences(file);
  } catch (const xmlpp::exception& e) {
    refusal = XmlParseFailure::refusal(e);
  }
  if (!refusal.empty()) {
    std::cerr << "The preferences file " << file << " is not read: " << refusal << std::endl;
    return refusal;
  }
  *preferences = std::move(read);
  return refusal;
}

void ModelFachade::createPreferences() {
  preferences->resetToDefaults();
  if (ProgramProfile::current().traces.modelOperations) std::cout << "ModelFachade::createPreferences()" << std::endl;
}

void ModelFachade::setImageProperties(std::string name, double width, double height) {
  image->setFilename(name);
  image->setHeight(static_cast<int>(height));
  image->setWidth(static_cast<int>(width));
}

// Every shape starts as type 0, for outer. For each pair of visible shapes, the centres are scaled
// to pixels (x 0.5 in a 1000-wide image gives 500), and each centre is tested inside the other
// shape. When each lies inside the other, the shape with the smaller diameter (or the first, on a
// tie) becomes type 1 and the other type 0. When only one centre is inside, only that shape
// becomes type 1.
void ModelFachade::analysedInnerOuterPolygons(std::vector<baseShape*> shapes) {
  const int w = image->getWidth();
  const int h = image->getHeight();
  for (baseShape* shape : shapes) shape->setType(0);
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    baseShape* outer = shapes[i];
    if (!outer->getVisible()) continue;
    const double di = outer->getDiameter(w, h);
    const double xi = w * outer->getX();
    const double yi = h * outer->getY();
    for (std::size_t j = 0; j < shapes.size(); ++j) {
      baseShape* other = shapes[j];
      if (j == i || !other->getVisible()) continue;
      const double dj = other->getDiameter(w, h);
      const double xj = w * other->getX();
      const double yj = h * other->getY();
      const double reach = di + dj;
      // Centres farther apart than the sum of the two diameters on either axis cannot lie inside
      // one another, so the containment tests are skipped.
      if (std::fabs(xi - xj) > reach || std::fabs(yi - yj) > reach) continue;
      const bool iInsideJ = other->inside(xi, yi, w, h);
      const bool jInsideI = outer->inside(xj, yj, w, h);
      if (iInsideJ && jInsideI) {
        const bool iSmaller = di <= dj;
        outer->setType(iSmaller ? 1 : 0);
        other->setType(iSmaller ? 0 : 1);
      } else if (iInsideJ) {
        outer->setType(1);
      } else if (jInsideI) {
        other->setType(1);
      }
    }
  }
}

// Shapes marked 1 are deleted here. The caller's vector is a separate copy, so it must drop its
// pointers and keep only the returned ones.
std::vector<baseShape*> ModelFachade::removeInnerPolygons(std::vector<baseShape*> shapes) {
  analysedInnerOuterPolygons(shapes);
  std::vector<baseShape*> kept;
  for (baseShape* shape : shapes) {
    if (shape->getType() == 0)
      kept.push_back(shape);
    else
      delete shape;
  }
  return kept;
}

// Only visible shapes count, measured in the working image's pixels. With no visible shape, the
// result is 0.
double ModelFachade::maximumDiameter(std::vector<baseShape*> shapes) {
  double largest = 0;
  for (baseShape* shape : shapes) {
    if (shape->getVisible()) largest = std::max(largest, shape->getDiameter(image->getWidth(), image->getHeight()));
  }
  return largest;
}

}  // namespace Model
