/*
 * Decodes a picture into a colour matrix only after its header passes the size rule of its use,
 * display or analysis. The snapshot's own refusal and failure come first, then the header
 * judgement, then completeness, which only analysis demands. The decode runs under a
 * PictureDecodeBound with the same rule, so a matrix larger than the header promised is refused
 * before it is reserved.
 */
#include "ColourPictureRead.h"

#include <opencv2/imgcodecs.hpp>

#include "PictureDecodeBound.h"
#include "PictureFileCheck.h"
#include "PictureSnapshot.h"

namespace {

// The header judgement of a picture for `use`: empty when it may be decoded.
std::string headerRefusal(const PictureSnapshot& snapshot, ColourPictureRead::Use use, std::uint64_t limitBytes) {
  return use == ColourPictureRead::Use::display
             ? PictureFileCheck::sizeRefusal(snapshot.path(), *snapshot.copy(), limitBytes)
             : PictureFileCheck::detectionRefusal(snapshot.path(), *snapshot.copy(), limitBytes);
}

// The rule the decoder's own size is judged by for `use`.
PictureDecodeBound::SizeRule decodedSizeRule(ColourPictureRead::Use use) {
  return use == ColourPictureRead::Use::display ? PictureDecodeBound::SizeRule(&PictureFileCheck::sizeRefusal)
                                                : PictureDecodeBound::SizeRule(&PictureFileCheck::detectionRefusal);
}

}  // namespace

ColourPictureRead::ColourPictureRead(const std::string& path, Use use, std::uint64_t limitBytes)
    : ColourPictureRead(PictureSnapshot(path, limitBytes), use, limitBytes) {}

ColourPictureRead::ColourPictureRead(const PictureSnapshot& snapshot, Use use, std::uint64_t limitBytes)
    : refusalReason(snapshot.refusal()), failureReason(snapshot.failure()) {
  // With no copy there is nothing to judge or decode, and the reasons stay as the snapshot gave
  // them.
  if (snapshot.copy() == nullptr) return;
  refusalReason = headerRefusal(snapshot, use, limitBytes);
  if (!refusalReason.empty()) return;
  wholePicture = PictureFileCheck::isComplete(*snapshot.copy());
  // An incomplete file may still be shown, with wholePicture false, but is refused for analysis.
  if (!wholePicture && use == Use::analysis) {
    refusalReason = PictureFileCheck::incompleteMessage(snapshot.path());
    return;
  }
  PictureDecodeBound bound(snapshot.path(), limitBytes, decodedSizeRule(use));
  try {
    decoded = cv::imread(snapshot.name(), cv::IMREAD_COLOR | cv::IMREAD_IGNORE_ORIENTATION);
  } catch (const cv::Exception&) {
    // The bound stops the decoder by throwing a cv::Exception, and only that one is swallowed; any
    // other exception goes on to the caller.
    if (bound.refusal().empty()) throw;
  }
  refusalReason = bound.refusal();
  noPictureFound = refusalReason.empty() && decoded.empty();
  if (noPictureFound) failureReason = "the decoder finds no picture in it";
}
