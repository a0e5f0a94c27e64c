#ifndef DECODERPROCESS_H
#define DECODERPROCESS_H

#include <cstdint>
#include <opencv2/core.hpp>
#include <string>

// One picture decoded in a process of its own (the decoder program of
// PictureDecoderChoice, started with posix_spawn), which the system bounds:
// its memory to what the picture may use, its processor time
// to a budget that grows with the picture's pixels, and this process waits
// for it no longer than a few times that budget before it ends it. Whatever
// the decode does ends only that process: no descriptor of it stays open
// here and it is always reaped. Its pixels are written once, into a file in
// memory that the matrix then maps in place.
class DecoderProcess {
 public:
  enum class Order { blueGreenRed, redGreenBlue };
  enum class Outcome {
    decoded,      // pixels() holds the picture
    noPicture,    // the decoder found no picture in the file
    outOfMemory,  // the decode passed its memory
    outOfTime,    // the decode passed its processor time or its deadline
    failed,       // the decoder crashed, aborted or could not be started
  };

  // Processor time a picture's pixel may take to decode, beyond the base
  // (PictureDecoderChoice::baseSeconds). The slowest of OpenCV's decoders on
  // ordinary pictures, JPEG 2000, took 125 ns a pixel of a 12 MP photo on a
  // machine loaded three times over its cores (JPEG 15, PNG 30); with the
  // base, a picture at the largest size the limit allows decodes within
  // about twice that.
  static constexpr double secondsPerPixel = 200e-9;
  // The deadline, in processor-time budgets: the decoder may wait for a
  // core on a loaded machine.
  static constexpr unsigned deadlineBudgets = 4;

  // Decodes the picture file open at descriptor `picture` of this process
  // (which stays open here), into 8-bit colour of `order`, the decode taking
  // at most `limitBytes`, `pixels` the picture's pixels as its header tells
  // them. The decoder reads that very file, whatever its name comes to lead
  // to meanwhile.
  DecoderProcess(int picture, Order order, std::uint64_t limitBytes, std::uint64_t pixels);

  Outcome outcome() const { return result; }
  // The decoded pixels, mapped in place; empty unless decoded.
  const cv::Mat& pixels() const { return decoded; }

  // The processor time of a picture of `pixels` pixels, in whole seconds.
  static unsigned cpuSeconds(std::uint64_t pixels);

 private:
  Outcome result = Outcome::failed;
  cv::Mat decoded;
};

#endif
