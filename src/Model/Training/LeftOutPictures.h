#ifndef LEFTOUTPICTURES_H
#define LEFTOUTPICTURES_H

#include <ostream>
#include <string>

#include "FileListMessage.h"

// The pictures chosen for a training that it could not use, each with why,
// in the order they were met, so that the user learns what the classifiers
// were trained without.
class LeftOutPictures {
 public:
  void annotationMissing(const std::string& picture, const std::string& annotation);
  // `refusal`: the annotation reader's reason.
  void annotationUnreadable(const std::string& picture, const std::string& annotation, const std::string& refusal);
  // `refusal`: the picture read's reason, a sentence of its own.
  void pictureRefused(const std::string& picture, const std::string& refusal);
  // `error`: what went wrong, as the exception told it.
  void failed(const std::string& picture, const std::string& error);

  bool empty() const { return pictures.empty(); }

  // Names the pictures left out and why, as many as a message box shows
  // (FileListMessage); the same with every picture in full goes to
  // `wholeList`.
  std::string message(std::ostream& wholeList) const;

  // Said after a class that has too few patterns while pictures were left
  // out, as they may have held the missing ones.
  static const char* const amongTheCauses;

 private:
  FileListMessage pictures;
};

#endif
