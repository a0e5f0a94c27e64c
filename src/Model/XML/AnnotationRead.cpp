/*
 * Reads one annotation file into a private copy of a starting image record plus the shapes it
 * owns, and keeps a refusal reason instead of throwing when the file cannot be used. The
 * constructor opens the file as a regular file, parses it with XMLDAOPolygons, then copies the
 * parsed picture size, measures, calibration and shapes. A caller can then test circles against a
 * picture size, move the annotation onto another picture with placeOn, copy picture data and
 * calibration into a target with applyTo, and finally call takeShapes, which hands the shapes over
 * and leaves this object owning none.
 */
#include "AnnotationRead.h"

#include <libxml++/exceptions/exception.h>

#include <algorithm>
#include <clocale>

#include "PictureReach.h"
#include "Preferences.h"
#include "RegularFileRead.h"
#include "XMLDAOPolygons.h"
#include "XmlParseFailure.h"
#include "circleShape.h"

namespace Model {

AnnotationRead::AnnotationRead(const std::string& file, const ImageClass& start, PolygonsReadOptions options)
    : path(file), image(start) {
  // Only a regular file is parsed: a pipe or a device would keep the parser waiting.
  RegularFileRead contents(file);
  // An empty reason means the file could be opened; any other text ends construction here, so no
  // shapes are held.
  refusalReason = contents.refusal();
  if (!refusalReason.empty()) return;
  // This switches the locale of the whole process to "C", not only for this reader.
  std::setlocale(LC_ALL, "C");
  // The calibration starts at -1.0 and stays there when the root has no calibration attribute, so
  // applyTo then switches calibration off.
  XMLDAOPolygons reader(&image, -1.0, options);
  reader.set_substitute_entities(true);
  try {
    refusalReason = reader.parseOpenedFile(contents);
    if (!refusalReason.empty()) return;
  } catch (const xmlpp::exception& e) {
    refusalReason = XmlParseFailure::refusal(e);
    return;
  }
  // False when no Poligonos root with an accepted size was read; shape elements before such a root
  // were ignored by the reader.
  if (!reader.succeeded()) {
    refusalReason = "it is not an annotation file: no Poligonos element gives the picture's size";
    return;
  }
  reader.applyImageTo(image);
  calibration = reader.getCalibration();
  // Ownership moves from the reader into unique_ptrs, so the shapes are deleted with this object
  // unless takeShapes hands them out.
  for (baseShape* shape : reader.takePoligons()) shapes.emplace_back(shape);
}

// True when any circle's radius is more than PictureReach spans for that size; shapes that are not
// circles are ignored, and no shapes gives false.
bool AnnotationRead::holdsCircleTooLargeFor(int width, int height) const {
  const PictureReach reach(width, height);
  return std::any_of(shapes.begin(), shapes.end(), [&reach](const std::unique_ptr<baseShape>& shape) {
    const auto* circle = dynamic_cast<const circleShape*>(shape.get());
    return circle != nullptr && !reach.spans(circle->getRadius());
  });
}

void AnnotationRead::placeOn(const std::string& picture, int width, int height) {
  image.setFilename(picture);
  image.setWidth(width);
  image.setHeight(height);
  // The reader refused negative radii.
  const double largest = PictureReach(width, height).largestRadius();
  // Other shapes hold coordinates as fractions of the picture size and so follow the new size;
  // only circle radii are in pixels, so each is capped at the largest radius the new picture
  // allows.
  for (auto& shape : shapes)
    if (auto* circle = dynamic_cast<circleShape*>(shape.get()))
      circle->setRadius(std::min(circle->getRadius(), largest));
}

void AnnotationRead::applyTo(ImageClass& target, Preferences& settings) const {
  target.setFilename(image.getFilename());
  target.setWidth(image.getWidth());
  target.setHeight(image.getHeight());
  target.setMeasures(image.getMeasures());
  // Both the -1 left by the constructor and a recorded 0 or negative value switch calibration off.
  if (calibration > 0)
    settings.setCalibration(calibration);  // also switches calibration on
  else
    settings.setCalibrationActive(false);
}

// After this call the shapes are the caller's to delete; a second call returns an empty vector.
std::vector<baseShape*> AnnotationRead::takeShapes() {
  std::vector<baseShape*> taken;
  taken.reserve(shapes.size());
  for (auto& shape : shapes) taken.push_back(shape.release());
  shapes.clear();
  return taken;
}

}  // namespace Model
