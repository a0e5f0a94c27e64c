// Pictures of a few bytes whose decoding would take gigabytes or minutes,
// within everything their headers tell: the decode is bounded in memory and
// time, so each is refused with the bound's message while the program's own
// process stays as it was.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>

#include "ColourPictureRead.h"
#include "FileText.h"
#include "HostilePictures.h"
#include "PictureFileCheck.h"
#include "ProcessFigure.h"
#include "TemporaryPicture.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t limitBytes = std::uint64_t{256} << 20;

std::size_t openDescriptors() {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// Whether a process the test started (a decoder's) has not been waited for.
bool childLeft() { return !(waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD); }

// Which refusal a use of a picture meets.
enum class Refused { memory, time, size };

std::string expectedMessage(Refused refused, const std::string& path, int width, int height) {
  switch (refused) {
    case Refused::memory:
      return "The picture " + path + " is too large to decode within the memory a picture may use.";
    case Refused::time:
      return "The picture " + path + " took too long to decode.";
    case Refused::size:
      return PictureFileCheck::detectionRefusal(path, width, height, limitBytes);
  }
  return "";
}

TEST(HostilePictureDecode, EachIsRefusedByTheBoundOfItsDecodeWithoutTheProcessGrowing) {
  const struct {
    const char* what;
    std::string bytes;
    const char* extension;
    int width;
    int height;
    Refused shown;
    // An analysis needs more than its picture: the larger ones are refused
    // by their size first.
    Refused analysed;
  } cases[] = {
      {"TIFF whose tile takes a gigabyte", tiffOfHugeTiles(), ".tif", 8000, 8000, Refused::memory, Refused::size},
      {"TIFF whose JPEG strip claims 65500 rows", tiffOfHugeJpegStrip(), ".tif", 32768, 8, Refused::memory,
       Refused::memory},
      {"OpenEXR whose chunk buffers take 1.6 GB", exrOfHugeLineBuffers(), ".exr", 1 << 20, 60, Refused::memory,
       Refused::size},
      {"JPEG 2000 of 65535 tiles", jpeg2000OfTinyTiles(), ".j2k", 255, 257, Refused::memory, Refused::memory},
      {"progressive JPEG of 20000 scans", jpegOfManyScans(), ".jpg", 4096, 2048, Refused::time, Refused::time},
  };
  for (const auto& c : cases) {
    const TemporaryPicture file(c.bytes, c.extension);
    for (const auto use : {ColourPictureRead::Use::display, ColourPictureRead::Use::analysis}) {
      SCOPED_TRACE(std::string(c.what) + (use == ColourPictureRead::Use::display ? ", shown" : ", analysed"));
      const std::size_t peakBefore = processFigure("/proc/self/status", "VmPeak:");
      const std::size_t residentBefore = processFigure("/proc/self/status", "VmHWM:");
      const std::size_t descriptorsBefore = openDescriptors();
      ColourPictureRead read(file.path(), use, limitBytes);
      EXPECT_EQ(read.refusal(), expectedMessage(use == ColourPictureRead::Use::display ? c.shown : c.analysed,
                                                file.path(), c.width, c.height));
      EXPECT_TRUE(read.picture().empty());
      // In kB: the room the decode would take is never the program's. The
      // kernel counts resident pages per thread and sums them lazily, so a
      // later reading of the peak may come out a little lower: no growth.
      const auto grewBy = [](std::size_t before, const char* figure) {
        const std::size_t after = processFigure("/proc/self/status", figure);
        return after > before ? after - before : 0;
      };
      EXPECT_LT(grewBy(peakBefore, "VmPeak:"), 32u << 10);
      EXPECT_LT(grewBy(residentBefore, "VmHWM:"), 8u << 10);
      EXPECT_EQ(openDescriptors(), descriptorsBefore);
      EXPECT_FALSE(childLeft());
      EXPECT_EQ(readFileText(file.path()), c.bytes);
    }
  }
}

}  // namespace
