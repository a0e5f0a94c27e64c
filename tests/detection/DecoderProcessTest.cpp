// Every picture read decodes in a process of its own that the system bounds:
// a decode that passes its memory or its time, crashes or aborts ends only
// that process, and the read refuses the picture with a message that says
// which, leaving no descriptor and no child behind. The decoder is held to
// the picture's limit, and to a time that grows with its pixels.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <opencv2/core.hpp>
#include <string>

#include "ColourPictureRead.h"
#include "DecoderProcess.h"
#include "PictureDecoderChoice.h"
#include "PictureFileCheck.h"
#include "TemporaryPicture.h"

namespace {

std::string testDecoder(const std::string& fault) { return std::string(TEST_DECODERS) + "/" + fault + "_decoder"; }

// Starts `program` for the reads made during the object's life, `baseSeconds`
// its time before its picture's share; then the decoder chosen before.
class DecoderChosen {
 public:
  explicit DecoderChosen(const std::string& program, unsigned baseSeconds = PictureDecoderChoice::standardBaseSeconds)
      : previous(PictureDecoderChoice::program()), previousSeconds(PictureDecoderChoice::baseSeconds()) {
    PictureDecoderChoice::use(program, baseSeconds);
  }
  ~DecoderChosen() { PictureDecoderChoice::use(previous, previousSeconds); }
  DecoderChosen(const DecoderChosen&) = delete;
  DecoderChosen& operator=(const DecoderChosen&) = delete;

 private:
  std::string previous;
  unsigned previousSeconds;
};

std::size_t openDescriptors() {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                                std::filesystem::directory_iterator()));
}

// True when this process has no child, ended or not.
bool noChildLeft() { return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD; }

constexpr ColourPictureRead::Use bothUses[] = {ColourPictureRead::Use::display, ColourPictureRead::Use::analysis};

// The time decoder spins for a second of processor time, the least budget
// whole seconds allow; the others have the programs' own.
TEST(DecoderProcess, ADecodeThatFailsEndsOnlyItsProcessAndSaysHow) {
  const TemporaryPicture picture(cv::Mat(20, 30, CV_8UC3, cv::Scalar(10, 20, 30)), ".png");
  const std::string prefix = "The picture " + picture.path();
  const unsigned standard = PictureDecoderChoice::standardBaseSeconds;
  const struct {
    const char* fault;
    unsigned baseSeconds;
    std::string refusal;
  } cases[] = {
      {"memory", standard, prefix + " is too large to decode within the memory a picture may use."},
      {"time", 1, prefix + " took too long to decode."},
      {"crash", standard, prefix + " could not be decoded: the decoder failed."},
      {"abort", standard, prefix + " could not be decoded: the decoder failed."},
  };
  for (const auto& c : cases) {
    const DecoderChosen chosen(testDecoder(c.fault), c.baseSeconds);
    for (const ColourPictureRead::Use use : bothUses) {
      SCOPED_TRACE(std::string(c.fault) + (use == ColourPictureRead::Use::display ? " display" : " analysis"));
      const std::size_t descriptorsBefore = openDescriptors();
      ColourPictureRead read(picture.path(), use, std::uint64_t{1} << 20);
      EXPECT_EQ(read.refusal(), c.refusal);
      EXPECT_TRUE(read.picture().empty());
      EXPECT_FALSE(read.decoderFailed());
      EXPECT_EQ(openDescriptors(), descriptorsBefore);
      EXPECT_TRUE(noChildLeft());
    }
  }
}

// A decoder that takes no processor time but never ends is ended at its
// deadline, a few times its processor time, and reaped.
TEST(DecoderProcess, ADecoderPastItsDeadlineIsEnded) {
  const TemporaryPicture picture(cv::Mat(20, 30, CV_8UC3, cv::Scalar(10, 20, 30)), ".png");
  const DecoderChosen chosen(testDecoder("stall"), 1);
  const std::size_t descriptorsBefore = openDescriptors();
  ColourPictureRead read(picture.path(), ColourPictureRead::Use::display, std::uint64_t{1} << 20);
  EXPECT_EQ(read.refusal(), "The picture " + picture.path() + " took too long to decode.");
  EXPECT_EQ(openDescriptors(), descriptorsBefore);
  EXPECT_TRUE(noChildLeft());
}

// The limits a decoder runs under, as the limits decoder reports them.
struct Limits {
  std::uint64_t addressSpace, addressSpaceHard, fileSize, fileSizeHard, seconds, secondsHard, core, coreHard;
};

Limits limitsOf(const std::string& file, std::uint64_t limitBytes) {
  ColourPictureRead read(file, ColourPictureRead::Use::analysis, limitBytes);
  Limits limits{};
  EXPECT_EQ(read.refusal(), "");
  if (read.picture().total() * 3 >= sizeof limits) std::memcpy(&limits, read.picture().data, sizeof limits);
  return limits;
}

// The same 1000 x 1000 picture in two files of different lengths: the
// memory the decoder may take is the picture's whole limit, whatever the
// length of its file, of which nothing is held for it; its processor time
// is the one programs give a picture of its pixels, with a harder limit
// above; it writes no core file and may write its pixels.
TEST(DecoderProcess, TheDecoderIsHeldToThePicturesWholeLimitAndATimeForItsPixels) {
  const cv::Mat pixels(1000, 1000, CV_8UC3, cv::Scalar(40, 80, 120));
  const TemporaryPicture png(pixels, ".png"), ppm(pixels, ".ppm");
  const std::uint64_t limit = std::uint64_t{1} << 30;
  const DecoderChosen chosen(testDecoder("limits"));
  const Limits fromPng = limitsOf(png.path(), limit), fromPpm = limitsOf(ppm.path(), limit);
  ASSERT_GT(std::filesystem::file_size(ppm.path()), std::filesystem::file_size(png.path()) + (1u << 20));
  EXPECT_EQ(fromPng.addressSpace, fromPpm.addressSpace);
  EXPECT_GE(fromPpm.addressSpace, limit);
  EXPECT_EQ(fromPpm.addressSpaceHard, fromPpm.addressSpace);
  EXPECT_GE(fromPpm.fileSize, 1000u * 1000 * 3);
  EXPECT_EQ(fromPpm.seconds, DecoderProcess::cpuSeconds(1000 * 1000));
  EXPECT_GE(fromPpm.seconds, PictureDecoderChoice::standardBaseSeconds);
  EXPECT_GT(fromPpm.secondsHard, fromPpm.seconds);
  EXPECT_EQ(fromPpm.core, 0u);
  EXPECT_EQ(fromPpm.coreHard, 0u);
}

void holdProcessorTime(rlim_t seconds) {
  const rlimit held{seconds, seconds};
  setrlimit(RLIMIT_CPU, &held);
}

// A program held to less processor time than a decode would be given holds
// its decoder to it: the decoder starts, within the program's limit.
TEST(DecoderProcess, ADecoderIsHeldNoLooserThanTheProgramThatStartsIt) {
  const TemporaryPicture picture(cv::Mat(20, 30, CV_8UC3, cv::Scalar(10, 20, 30)), ".png");
  const DecoderChosen chosen(testDecoder("limits"));
  ASSERT_GT(DecoderProcess::cpuSeconds(20 * 30), 3u) << "fixture: the program's limit is below the decoder's";
  EXPECT_EXIT(
      {
        holdProcessorTime(3);
        const Limits limits = limitsOf(picture.path(), std::uint64_t{1} << 30);
        std::_Exit(limits.seconds == 3 && limits.secondsHard == 3 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// Processor time grows with the pixels: the largest picture a side allows
// at a limit of 256 MB (64 MP) has several times a small one's.
TEST(DecoderProcess, TheTimeOfADecodeGrowsWithItsPixels) {
  EXPECT_GE(DecoderProcess::cpuSeconds(64'000'000), 3 * DecoderProcess::cpuSeconds(1));
}

}  // namespace
