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
// the decode does ends only that process: it runs in a process group of its
// own, which is ended whole when the decoder ends, no descriptor of it stays
// open here and it is always reaped. It starts with every signal at its
// default action, whatever this program ignores or blocks, so a limit it
// passes ends it by that limit's signal. Its pixels are written once, into a
// file in memory that is sealed against any change of its length before the
// matrix maps it in place. What it writes on its standard error goes
// through a pipe that is read once it has ended, and is passed on to this
// program's: its last words tell when the system's loader ended it.
class DecoderProcess {
 public:
  enum class Order { blueGreenRed, redGreenBlue };
  enum class Outcome {
    decoded,       // pixels() holds the picture
    noPicture,     // the decoder found no picture in the file
    outOfMemory,   // the decode passed its memory
    outOfTime,     // the decode passed its processor time or its deadline
    fileSize,      // the pixels passed the file-size limit this program
                   // runs under (fileSizeLimit()), below the memory's
    endedOutside,  // a signal this program did not send, and that no fault
                   // of the decoder raises, ended it (signal()): the
                   // system's out-of-memory killer, or another program
    stopped,       // the decode stopped on an error the decoder told (reason())
    unreadable,    // the decoder could not open the picture by its name
                   // (openError())
    notStarted,    // the decoder program is missing or cannot be run
    notLoaded,     // the system's loader could not load the decoder's
                   // libraries (library())
    failed,        // the decoder crashed or aborted, or the system had no
                   // room for its process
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
  // The error the decode stopped on, as the decoder told it, cut to the
  // report's room and with every character that is not printable ASCII
  // shown as '?'; empty unless stopped.
  const std::string& reason() const { return stopReason; }
  // The signal that ended the decoder; 0 unless endedOutside.
  int signal() const { return endingSignal; }
  // The error number of the decoder's open of the picture; 0 unless
  // unreadable.
  int openError() const { return pictureOpenError; }
  // The library the loader could not load, as it named it, printable ASCII
  // alone; empty unless notLoaded, and when it named none.
  const std::string& library() const { return missingLibrary; }
  // The file-size limit this program runs under, in bytes; 0 unless
  // fileSize.
  std::uint64_t fileSizeLimit() const { return fileSizeBytes; }

  // The processor time of a picture of `pixels` pixels, in whole seconds.
  static unsigned cpuSeconds(std::uint64_t pixels);

 private:
  Outcome result = Outcome::failed;
  cv::Mat decoded;
  std::string stopReason;
  int endingSignal = 0;
  int pictureOpenError = 0;
  std::string missingLibrary;
  std::uint64_t fileSizeBytes = 0;
};

#endif
