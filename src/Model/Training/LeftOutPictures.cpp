/*
 * Words each cause of a picture left out of training as the reason of a file list entry, naming
 * the annotation file in it so the list shortens that name too. The message heading is singular or
 * counted, and the same heading goes both to the box and to the full stream.
 */
#include "LeftOutPictures.h"

const char* const LeftOutPictures::amongTheCauses =
    "The pictures left out of the training, named at its end, count among the causes.";

void LeftOutPictures::annotationMissing(const std::string& picture, const std::string& annotation) {
  pictures.add(picture, "its annotation file " + annotation + " does not exist", {annotation});
}

void LeftOutPictures::annotationUnreadable(const std::string& picture, const std::string& annotation,
                                           const std::string& refusal) {
  pictures.add(picture, "its annotation file " + annotation + " cannot be read: " + refusal, {annotation});
}

void LeftOutPictures::pictureRefused(const std::string& picture, const std::string& refusal) {
  // The refusal is a sentence; the list adds the full stop.
  pictures.add(picture, !refusal.empty() && refusal.back() == '.' ? refusal.substr(0, refusal.size() - 1) : refusal);
}

void LeftOutPictures::failed(const std::string& picture, const std::string& error) {
  pictures.add(picture, "it could not be used: " + error);
}

std::string LeftOutPictures::message(std::ostream& wholeList) const {
  // The count is of every picture left out, not only those the box shows.
  const std::string heading = pictures.size() == 1
                                  ? "This picture was left out of the training:"
                                  : std::to_string(pictures.size()) + " pictures were left out of the training:";
  wholeList << heading << pictures.whole() << std::endl;
  return heading + pictures.shown();
}
