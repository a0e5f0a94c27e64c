// A picture's two reads on any bytes, the windows' and the analyses': each
// refuses the picture or reads it no larger than its header was read, and
// both read the same size. The detector's contours lie inside the picture,
// and each region has its 25 features or none.

#include <memory>
#include <vector>

#include "ColourPictureRead.h"
#include "FuzzScratch.h"
#include "PictureFileCheck.h"
#include "PictureHeader.h"
#include "RegularFileRead.h"
#include "regionDetectorEdgesZelvora.h"
#include "regionShape.h"

namespace {
// The fuzzer's own budget: pictures this small are searched in milliseconds.
// The program's limit itself is tested by the unit tests.
constexpr std::uint64_t fuzzDecodedLimit = 512 * 512 * PictureFileCheck::decodedBytesPerPixel;

// A picture read at `width` x `height` against the size its header was read
// at, `header`.
void checkAgainstHeader(const PictureHeader& header, int width, int height) {
  if (header.outcome != PictureHeader::Outcome::size) invariantBroken("a picture whose size was not read was decoded");
  if (width > header.width || height > header.height)
    invariantBroken("a picture decoded larger than its header was read");
}

// The windows' read, at the windows' limit; the decoded size, 0 x 0 when it
// is refused or not read (a decoder's error, as the windows take it).
cv::Size windowRead(const std::string& file, const PictureHeader& header) {
  std::unique_ptr<ColourPictureRead> shown;
  try {
    shown = std::make_unique<ColourPictureRead>(file, ColourPictureRead::Use::display,
                                                PictureFileCheck::defaultDecodedLimit());
  } catch (const cv::Exception&) {
    return {};
  }
  const cv::Mat& picture = shown->picture();
  if (picture.empty()) return {};
  if (!shown->refusal().empty()) invariantBroken("a refused picture was shown");
  if (picture.type() != CV_8UC3) invariantBroken("a picture was shown in other than 8-bit colour");
  checkAgainstHeader(header, picture.cols, picture.rows);
  return picture.size();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const FuzzScratch scratch;
  const auto file = scratch.put("picture", data, size).string();
  const PictureHeader header = PictureHeader::read(Model::RegularFileRead(file));
  if (header.outcome == PictureHeader::Outcome::size &&
      !PictureFileCheck::sizeRefusal(header.width, header.height, fuzzDecodedLimit).empty())
    return 0;
  const cv::Size shown = windowRead(file, header);
  regionDetectorEdgesZelvora detector;
  try {
    detector.setFilename(file);
  } catch (int) {
    if (detector.getImageWidth() != 0 || detector.getImageHeight() != 0)
      invariantBroken("a refused picture left a size behind");
    return 0;
  }
  const int width = detector.getImageWidth();
  const int height = detector.getImageHeight();
  checkAgainstHeader(header, width, height);
  if (shown != cv::Size(width, height))
    invariantBroken("the windows and the analyses read a picture at different sizes");
  detector.processImage(0);
  const auto xs = detector.getXCoordinates();
  const auto ys = detector.getYCoordinates();
  if (xs.size() != ys.size()) invariantBroken("contours have unequal coordinate lists");
  for (std::size_t k = 0; k < xs.size(); ++k) {
    if (xs[k].size() != ys[k].size()) invariantBroken("a contour has unequal coordinate lists");
    regionShape region(0, true, false, false, false, 0, 0, 0);
    for (std::size_t i = 0; i < xs[k].size(); ++i) {
      if (xs[k][i] < 0 || xs[k][i] >= width || ys[k][i] < 0 || ys[k][i] >= height)
        invariantBroken("a contour leaves the picture");
      region.addLinePoint(static_cast<double>(xs[k][i]) / width, static_cast<double>(ys[k][i]) / height);
    }
    const std::vector<float> features = detector.getColorTextureFeatures(&region, width, height);
    if (!features.empty() && features.size() != 25) invariantBroken("a region has neither 25 features nor none");
  }
  return 0;
}
