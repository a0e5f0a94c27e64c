// Chooses the picture decoder of this build tree before the program's own
// code runs.
#include "PictureDecoderChoice.h"

namespace {

[[maybe_unused]] const bool buildTreeDecoderChosen = [] {
  PictureDecoderChoice::use(PICTURE_DECODER);
  return true;
}();

}  // namespace
