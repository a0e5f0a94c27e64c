#ifndef DECODERSESSION_H
#define DECODERSESSION_H

#include <cstdint>

#include "DecoderReport.h"

// The start of a picture decoder's process, common to every decoder: the
// limits the system holds it to, set first thing from its arguments, and the
// report page it shares with the program that started it. A decode that
// passes a limit ends only this process: the memory (RLIMIT_AS: the decode's
// share plus what the program itself takes), what it writes (RLIMIT_FSIZE),
// its processor time (RLIMIT_CPU) and no core file.
class DecoderSession {
 public:
  // Exit status of a decoder whose arguments or report page are wrong.
  static constexpr int notStarted = 2;

  DecoderSession(int argc, char** argv);

  // Whether the limits are set and the report page mapped.
  bool started() const { return report != nullptr; }
  // Whether the pixels are wanted red, green, blue (else blue, green, red).
  bool redGreenBlue() const { return rgbOrder; }
  // The report shared with the starting program; null unless started.
  DecoderReport* shared() const { return report; }
  // Tells the starting program that the decode stopped on the error
  // `reason`, cut to the report's room for it.
  void reportStopped(const char* reason) const;
  // A name that leads to the picture file handed at its descriptor
  // (DecoderReport::pictureDescriptor), for a decoder that takes names.
  static const char* pictureName() { return "/proc/self/fd/3"; }

 private:
  bool rgbOrder = false;
  DecoderReport* report = nullptr;
};

#endif
