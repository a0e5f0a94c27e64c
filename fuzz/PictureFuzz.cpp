// A picture's reads on any bytes, in the fuzzing process itself: the header
// checks of the windows and of the analyses, the decode and its conversion
// to 8-bit colour that the decoder program runs (PictureDecode), and the
// judgement of the size decoded. A picture is shown and analysed no larger
// than its header was read, in 8-bit colour, its rows handed on in order,
// the analyses' pixels those of the windows with red and blue swapped. The
// detector's contours lie inside the picture, and each region has its 25
// features or none. The decoder process around the decode, its bounds and
// its report, is left to the unit tests.

#include <memory>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "DecodedPictureDetector.h"
#include "FuzzScratch.h"
#include "PictureDecode.h"
#include "PictureFileCheck.h"
#include "PictureHeader.h"
#include "RegularFileRead.h"
#include "img_parallel.h"
#include "regionShape.h"

// The decoder process holds a decode to the memory its picture may use; in
// this process a single request above 256 MB is refused in its stead, and
// the decoders take the refusal as a failed decode. The header checks
// cannot foresee every such request, as it may follow from fields beyond
// the header: OpenJPEG's table of 65535 one-pixel tiles, libjpeg's buffer
// for a TIFF whose JPEG strip claims 65500 rows.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1:max_allocation_size_mb=256"; }

namespace {
// The fuzzer's own budget, far below the program's: pictures of at most
// 512 x 512 pixels decode and are searched in milliseconds, and their
// decode, in this process, stays far within the memory the fuzzer allows.
// The program's limit itself is tested by the unit tests.
constexpr std::uint64_t fuzzPixels = 512 * 512;
constexpr std::uint64_t shownLimit = fuzzPixels * PictureFileCheck::decodedBytesPerPixel;
constexpr std::uint64_t analysedLimit = fuzzPixels * PictureFileCheck::detectionBytesPerPixel;

// The detector's search and OpenCV on one thread: a fuzzer runs on one
// core, and on pictures this small the threads a search would start for
// every input take longer than the search. Its results do not depend on
// the count.
bool runOnOneThread() {
  imaging_set_threads(1);
  cv::setNumThreads(0);
  return true;
}

// A picture decoded at `size` against the size its header was read at,
// `header`.
void checkAgainstHeader(const PictureHeader& header, cv::Size size) {
  if (header.outcome != PictureHeader::Outcome::size) invariantBroken("a picture whose size was not read was decoded");
  if (size.width > header.width || size.height > header.height)
    invariantBroken("a picture decoded larger than its header was read");
}

// The decode of the file `name`; none when OpenCV throws, as the decoder
// program then ends without a picture.
std::unique_ptr<PictureDecode> decode(const std::string& name) {
  try {
    return std::make_unique<PictureDecode>(name);
  } catch (const cv::Exception&) {
    return nullptr;
  }
}

// The picture in 8-bit colour of `order`, its blocks of rows kept whole as
// they come; empty when its channels have no colour form.
cv::Mat colourOf(const PictureDecode& picture, PictureDecode::Order order) {
  cv::Mat colour(picture.size(), CV_8UC3);
  int nextRow = 0;
  const bool written = picture.writeColour(order, [&](int top, const cv::Mat& block) {
    if (top != nextRow || block.rows <= 0 || block.rows > colour.rows - top || block.cols != colour.cols)
      invariantBroken("a block of rows is not the next of its picture");
    if (block.type() != CV_8UC3 || !block.isContinuous())
      invariantBroken("a block of rows is not continuous 8-bit colour");
    block.copyTo(colour.rowRange(top, top + block.rows));
    nextRow += block.rows;
    return true;
  });
  if (!written) return {};
  if (nextRow != colour.rows) invariantBroken("the blocks of rows leave part of a picture out");
  return colour;
}

// The detector on the picture as an analysis reads it: its contours lie
// inside it, and each region has its 25 features or none.
void detect(const cv::Mat& analysed) {
  DecodedPictureDetector detector(analysed);
  const int width = analysed.cols;
  const int height = analysed.rows;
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
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const FuzzScratch scratch;
  static const bool oneThread = runOnOneThread();
  (void)oneThread;
  const auto file = scratch.put("picture", data, size).string();
  const Model::RegularFileRead opened(file);
  if (!PictureFileCheck::sizeRefusal(file, opened, shownLimit).empty()) return 0;
  // A JPEG whose data runs on past its pixels is refused before any decode.
  const PictureFileCheck::Completeness completeness = PictureFileCheck::completeness(opened);
  if (completeness == PictureFileCheck::Completeness::runsOn) return 0;
  const PictureHeader header = PictureHeader::read(opened);
  const std::unique_ptr<PictureDecode> picture =
      decode("/proc/self/fd/" + std::to_string(opened.openedDescriptor()));
  if (picture == nullptr || !picture->found()) return 0;
  checkAgainstHeader(header, picture->size());
  const cv::Size decoded = picture->size();
  if (!PictureFileCheck::sizeRefusal(file, decoded.width, decoded.height, shownLimit).empty()) return 0;
  const cv::Mat shown = colourOf(*picture, PictureDecode::Order::redGreenBlue);
  const cv::Mat analysed = colourOf(*picture, PictureDecode::Order::blueGreenRed);
  if (shown.empty() != analysed.empty()) invariantBroken("a picture has a colour form in one order only");
  if (shown.empty()) return 0;
  cv::Mat swapped;
  cv::cvtColor(analysed, swapped, cv::COLOR_BGR2RGB);
  if (cv::norm(swapped, shown, cv::NORM_INF) != 0)
    invariantBroken("the windows and the analyses read a picture with different pixels");
  if (!PictureFileCheck::detectionRefusal(file, opened, analysedLimit).empty() ||
      completeness != PictureFileCheck::Completeness::whole ||
      !PictureFileCheck::detectionRefusal(file, decoded.width, decoded.height, analysedLimit).empty())
    return 0;
  detect(analysed);
  return 0;
}
