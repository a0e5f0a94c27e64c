// Loads the cyst classifier of the working folder as Cavitra does when it
// starts, so that a test sees the message Cavitra would show. Prints why it
// cannot be loaded on standard output and exits with 1; exits with 0 when
// both models load.
#include <iostream>

#include "OpticalClassifierCyst.h"
#include "ProgramProfile.h"

int main() {
  ProgramProfile::select(ProgramProfile::cavitra());
  OpticalClassifierCyst classifier("", 0);
  if (classifier.isTextureLoaded() && classifier.isShapeLoaded()) return 0;
  std::cout << classifier.loadRefusal() << std::endl;
  return 1;
}
