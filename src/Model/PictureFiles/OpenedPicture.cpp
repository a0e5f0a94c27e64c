#include "OpenedPicture.h"

#include <utility>

#include "PictureFileCheck.h"
#include "PictureHeader.h"

// `opened` is set from picturePath, which is declared before it. The checks run in order, and at
// most one reason is set: a file that is not regular, then one that cannot be read, then an
// unknown format.
OpenedPicture::OpenedPicture(std::string path) : picturePath(std::move(path)), opened(picturePath) {
  if (opened.notRegularFile())
    refusalReason = PictureFileCheck::notRegularMessage(picturePath);
  else if (!opened.readable())
    failureReason = opened.refusal();
  else if (!PictureHeader::takenByAnalyses(opened))
    refusalReason = PictureFileCheck::otherFormatMessage(picturePath);
}
