#ifndef DECODERREPORT_H
#define DECODERREPORT_H

#include <cstddef>
#include <cstdint>

// What the picture decoder, a program of its own, tells the program that
// started it. Both hold one anonymous file in memory: its first page is this
// report, and the pixels follow it, 8-bit, three channels a pixel, `step`
// bytes a row. The decoder is handed the picture file, as the program
// opened it, and that file at fixed descriptors.
struct DecoderReport {
  enum Status : std::uint32_t {
    unfinished = 0,  // the decoder ended before it told anything
    decoded = 1,     // the pixels are written
    noPicture = 2,   // the decoder found no picture in the file
    stopped = 3,     // the decode stopped on an error, told in `reason`
    unreadable = 4,  // the picture could not be opened by its name, for
                     // the error `openError`
  };

  // The arguments the decoder is started with, after its own name: the
  // order of the channels (redGreenBlue or blueGreenRed), the bytes of memory
  // the decode may take, the bytes the decoder may write, and its seconds of
  // processor time.
  static constexpr const char* redGreenBlue = "rgb";
  static constexpr const char* blueGreenRed = "bgr";
  static constexpr int argumentCount = 5;

  static constexpr int pictureDescriptor = 3;
  static constexpr int outputDescriptor = 4;
  static constexpr std::size_t pageBytes = 4096;

  std::uint32_t status;
  // Set when any allocation of the decoder failed: whatever happened next
  // (an empty decode, an exception, a crash), memory was lacking.
  std::uint32_t allocationFailed;
  std::int32_t rows;
  std::int32_t cols;
  std::uint64_t step;
  // The error a stopped decode ended on, in the decoder's words, ended by a
  // null character. The program that reads it bounds it to this field and
  // shows only its printable characters: the decoder is not trusted.
  char reason[256];
  // The error number of a picture that could not be opened by its name.
  std::int32_t openError;
};

static_assert(sizeof(DecoderReport) <= DecoderReport::pageBytes, "the report fits its page");

#endif
