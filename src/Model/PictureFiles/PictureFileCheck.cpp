#include "PictureFileCheck.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "PictureFileWalk.h"
#include "PictureHeader.h"
#include "RegularFileRead.h"

namespace {

std::string megabytes(double bytes) {
  return std::to_string(static_cast<std::uint64_t>(std::ceil(bytes / (1u << 20)))) + " MB";
}

// The side of the largest block of pixels a JPEG scan codes at once: a
// component sampled four times over in both directions.
constexpr std::uint64_t largestJpegBlockSide = 32;

// A stuffed 0xFF 0x00 and the markers that stand alone in a scan (its
// restart markers), which carry no length.
bool standsAlone(int marker) { return marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7); }

// Walks the markers of a JPEG after its start marker as its decoder looks
// for them: segments carry their length; entropy-coded data, passed over up
// to its next 0xFF a block at a time, runs with stuffed 0xFF 0x00, restart
// markers and fill bytes until another marker. A run longer than
// `longestRun` bytes is no scan of the picture.
PictureFileCheck::Completeness jpegCompleteness(PictureFileWalk& walk, std::uint64_t longestRun) {
  using Completeness = PictureFileCheck::Completeness;
  std::uint64_t run = 0;  // bytes since the last segment
  int byte = walk.next();
  for (;;) {
    if (run > longestRun) return Completeness::runsOn;
    if (byte < 0) return Completeness::cutShort;
    if (byte != 0xFF) {
      run += 1 + walk.passUntil(0xFF, longestRun);
      byte = walk.next();
      continue;
    }
    const int marker = walk.next();
    if (marker == 0xD9) return Completeness::whole;
    if (marker < 0) return Completeness::cutShort;
    if (marker == 0xFF || standsAlone(marker)) {
      // A fill byte, after which the marker may follow; or a marker that
      // carries no length and goes on with the scan.
      run += marker == 0xFF ? 1 : 2;
      byte = marker == 0xFF ? marker : walk.next();
      continue;
    }
    const int high = walk.next();
    const int low = high < 0 ? -1 : walk.next();
    if (low < 0) return Completeness::cutShort;
    const int length = (high << 8) | low;
    if (length < 2 || !walk.skip(static_cast<std::uint64_t>(length - 2))) return Completeness::cutShort;
    run = 0;
    byte = walk.next();
  }
}

// Why a picture of width x height pixels, taking `bytesPerPixel` each, may not
// be handled within `limitBytes`, or at all; empty when it may. Reckoned in
// double: the product of two header sizes and the bytes per pixel can exceed
// 64 bits.
std::string sizeReason(int width, int height, std::uint64_t bytesPerPixel, std::uint64_t limitBytes,
                       const std::string& takes, const std::string& user) {
  const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels: ";
  if (width > PictureFileCheck::largestSide || height > PictureFileCheck::largestSide)
    return size + "its sides may be at most " + std::to_string(PictureFileCheck::largestSide) + " pixels long";
  const double pixels = static_cast<double>(width) * static_cast<double>(height);
  if (pixels > static_cast<double>(PictureFileCheck::largestPixelCount))
    return size + "it may have at most " + std::to_string(PictureFileCheck::largestPixelCount) + " pixels";
  const double needed = pixels * static_cast<double>(bytesPerPixel);
  if (needed <= static_cast<double>(limitBytes)) return "";
  return size + takes + megabytes(needed) + " of memory, more than the " + megabytes(static_cast<double>(limitBytes)) +
         user + " on this computer";
}

// Why a detection may not run on a picture of `width` x `height`; empty when
// it may.
std::string detectionReason(int width, int height, std::uint64_t limitBytes) {
  return sizeReason(width, height, PictureFileCheck::detectionBytesPerPixel, limitBytes,
                    "a detection on it would take about ", " an analysis may use");
}

const char* const otherFormat = "in a format the analyses do not read";

// Why a picture whose header reads as `header` may not be decoded before its
// size is judged; empty when it may. A format OpenCV does not take is
// refused in the windows as in the analyses: a picture no analysis can read
// is of no use to either program. A file that cannot be opened is left to
// the decoder, which reports it.
std::string headerReason(const PictureHeader& header) {
  switch (header.outcome) {
    case PictureHeader::Outcome::unreadable:
      return "in a form whose size cannot be read from its header";
    case PictureHeader::Outcome::otherFormat:
      return otherFormat;
    case PictureHeader::Outcome::size:
    case PictureHeader::Outcome::noFile:
      break;
  }
  return "";
}

// Why a file is far too short for the pixels its header claims: shorter
// than half the fewest bytes a whole file of its format holds them in. Such
// a file cannot be decoded to its end, and a decoder would reserve the
// pixels before it finds out.
std::string shortnessReason(const PictureHeader& header) {
  if (header.fileBytes >= header.leastFileBytes - header.leastFileBytes / 2) return "";
  return std::to_string(header.width) + " x " + std::to_string(header.height) + " pixels: its " +
         std::to_string(header.fileBytes) + " bytes are far too few to hold them";
}

// The tiles a picture may claim: at most four times the pixels of the
// picture with its sides rounded up to the grid of 16 that tiles are cut
// to (a tile whose sides are the picture's rounded up to powers of two
// holds less), or a tile of 1024 x 1024 whatever the picture (the usual
// tiles, 16 x 16 to 1024 x 1024, on a picture smaller than one tile). A
// decoder reserves a whole tile before decoding it, outside the picture's
// own memory, so a file of a few bytes claiming tiles far beyond its
// picture would take gigabytes for nothing.
constexpr std::uint64_t tileGrid = 16;
constexpr double tilePictures = 4;
constexpr std::uint64_t tileAllowanceSide = 1024;

// Why the tiles claimed in `header` may not be reserved; empty when they
// may.
std::string tileReason(const PictureHeader& header) {
  const auto onGrid = [](int side) {
    return static_cast<double>((static_cast<std::uint64_t>(side) + tileGrid - 1) / tileGrid * tileGrid);
  };
  const double allowed = std::max(tilePictures * onGrid(header.width) * onGrid(header.height),
                                  static_cast<double>(tileAllowanceSide * tileAllowanceSide));
  if (static_cast<double>(header.tileWidth) * static_cast<double>(header.tileHeight) <= allowed) return "";
  const std::string allowance = std::to_string(tileAllowanceSide);
  return std::to_string(header.width) + " x " + std::to_string(header.height) + " pixels: its tiles of " +
         std::to_string(header.tileWidth) + " x " + std::to_string(header.tileHeight) +
         " pixels, each reserved whole to decode it, are far larger than the picture; a tile may hold at most four "
         "times the pixels of the picture with its sides rounded up to " + std::to_string(tileGrid) + ", or " +
         allowance + " x " + allowance;
}

// The first reason to refuse the picture read as `header`, its size judged
// by `judgeSize`; empty when it may be decoded.
template <typename JudgeSize>
std::string pictureReason(const PictureHeader& header, JudgeSize judgeSize) {
  std::string reason = headerReason(header);
  if (!reason.empty() || header.outcome != PictureHeader::Outcome::size) return reason;
  reason = judgeSize(header.width, header.height);
  if (reason.empty()) reason = tileReason(header);
  if (reason.empty()) reason = shortnessReason(header);
  return reason;
}

// The refusal of the picture file at `path` for `reason`; empty without one.
std::string fileRefusal(const std::string& path, const std::string& reason) {
  return reason.empty() ? "" : "The picture " + path + " is " + reason + ".";
}

}  // namespace

std::uint64_t PictureFileCheck::defaultDecodedLimit() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return UINT64_MAX;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) / 4;
}

std::string PictureFileCheck::sizeRefusal(const std::string& path, const Model::RegularFileRead& opened,
                                          std::uint64_t limitBytes) {
  return fileRefusal(path, pictureReason(PictureHeader::read(opened), [limitBytes](int width, int height) {
                       return sizeRefusal(width, height, limitBytes);
                     }));
}

std::string PictureFileCheck::sizeRefusal(const std::string& path, int width, int height, std::uint64_t limitBytes) {
  return fileRefusal(path, sizeRefusal(width, height, limitBytes));
}

std::string PictureFileCheck::sizeRefusal(int width, int height, std::uint64_t limitBytes) {
  return sizeReason(width, height, decodedBytesPerPixel, limitBytes, "it would take ", " a picture may use");
}

std::string PictureFileCheck::detectionRefusal(const std::string& path, const Model::RegularFileRead& opened,
                                               std::uint64_t limitBytes) {
  return fileRefusal(path, pictureReason(PictureHeader::read(opened), [limitBytes](int width, int height) {
                       return detectionReason(width, height, limitBytes);
                     }));
}

std::string PictureFileCheck::detectionRefusal(const std::string& path, int width, int height,
                                               std::uint64_t limitBytes) {
  return fileRefusal(path, detectionReason(width, height, limitBytes));
}

std::string PictureFileCheck::otherFormatMessage(const std::string& path) { return fileRefusal(path, otherFormat); }

std::string PictureFileCheck::notRegularMessage(const std::string& path) {
  return "The picture " + path + " cannot be opened: it is not a regular file.";
}

PictureFileCheck::Completeness PictureFileCheck::completeness(const Model::RegularFileRead& opened) {
  PictureFileWalk walk(opened);
  if (walk.next() != 0xFF || walk.next() != 0xD8) return Completeness::whole;
  const PictureHeader header = PictureHeader::read(opened);
  return jpegCompleteness(walk, longestJpegRun(header.width, header.height));
}

std::uint64_t PictureFileCheck::longestJpegRun(int width, int height) {
  const auto onBlocks = [](int side) {
    const std::uint64_t blocks = (static_cast<std::uint64_t>(std::max(side, 1)) + largestJpegBlockSide - 1) /
                                 largestJpegBlockSide;
    return blocks * largestJpegBlockSide;
  };
  return onBlocks(width) * onBlocks(height) * jpegScanBytesPerPixel;
}

std::string PictureFileCheck::incompleteMessage(const std::string& path) {
  return "The picture " + path + " is incomplete: the file ends before the picture does.";
}
