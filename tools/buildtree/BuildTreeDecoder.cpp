// Chooses the picture decoder of this build tree before the program's own
// code runs, unless a decoder stands beside the program, as it does beside
// a tool copied into a run folder.
#include <unistd.h>

#include "PictureDecoderChoice.h"

namespace {

[[maybe_unused]] const bool buildTreeDecoderChosen = [] {
  if (access(PictureDecoderChoice::program().c_str(), X_OK) != 0) PictureDecoderChoice::use(PICTURE_DECODER);
  return true;
}();

}  // namespace
