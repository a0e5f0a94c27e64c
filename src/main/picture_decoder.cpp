// The picture decoder: decodes the picture file it is handed (descriptor 3)
// with OpenCV and writes its pixels, 8-bit colour in the order asked, after
// the report page of the file it is handed (descriptor 4). The programs start
// it for every picture they read, so that a decode that takes too much
// memory or time, or crashes, ends only this process.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "DecoderSession.h"

namespace {

// Rows converted and written at a time: about a megabyte of pixels.
constexpr std::size_t blockBytes = std::size_t{1} << 20;

// The scale that brings samples of `depth` to 8 bits.
double toEightBits(int depth) {
  switch (depth) {
    case CV_16U:
    case CV_16S:
      return 1.0 / 256;
    case CV_32S:
      return 1.0 / (1 << 24);
    case CV_32F:
    case CV_64F:
      return 255;
    default:
      return 1;
  }
}

// The conversion of 8-bit pixels of `channels` channels to three in the
// order asked; -1 where none is needed, -2 where none is known.
int colourConversion(int channels, bool redGreenBlue) {
  switch (channels) {
    case 1:
      return redGreenBlue ? cv::COLOR_GRAY2RGB : cv::COLOR_GRAY2BGR;
    case 3:
      return redGreenBlue ? cv::COLOR_BGR2RGB : -1;
    case 4:
      return redGreenBlue ? cv::COLOR_BGRA2RGB : cv::COLOR_BGRA2BGR;
    default:
      return -2;
  }
}

// Writes `picture` as 8-bit three-channel rows after the report page, a
// block of rows at a time, so that the decoder never holds the written
// pixels whole beside the decoded ones.
bool writeColour(const cv::Mat& picture, bool redGreenBlue, DecoderReport& report) {
  const int conversion = colourConversion(picture.channels(), redGreenBlue);
  if (conversion == -2) return false;
  const std::size_t step = static_cast<std::size_t>(picture.cols) * 3;
  const int blockRows = static_cast<int>(std::max<std::size_t>(1, blockBytes / step));
  cv::Mat eightBit;
  cv::Mat colour;
  for (int top = 0; top < picture.rows; top += blockRows) {
    const cv::Mat block = picture.rowRange(top, std::min(picture.rows, top + blockRows));
    block.convertTo(eightBit, CV_8U, toEightBits(picture.depth()));
    if (conversion >= 0)
      cv::cvtColor(eightBit, colour, conversion);
    else
      colour = eightBit;
    const std::size_t bytes = colour.total() * 3;
    const off_t offset = static_cast<off_t>(DecoderReport::pageBytes + static_cast<std::size_t>(top) * step);
    if (pwrite(DecoderReport::outputDescriptor, colour.ptr(), bytes, offset) != static_cast<ssize_t>(bytes))
      return false;
  }
  report.rows = picture.rows;
  report.cols = picture.cols;
  report.step = step;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  DecoderSession session(argc, argv);
  if (!session.started()) return DecoderSession::notStarted;
  // One thread: the limits hold the decode, not a pool of workers.
  cv::setNumThreads(0);
  const cv::Mat picture = cv::imread(DecoderSession::pictureName(), cv::IMREAD_COLOR | cv::IMREAD_IGNORE_ORIENTATION);
  DecoderReport& report = *session.shared();
  if (picture.empty()) {
    report.status = DecoderReport::noPicture;
    return 0;
  }
  if (!writeColour(picture, session.redGreenBlue(), report)) return EXIT_FAILURE;
  report.status = DecoderReport::decoded;
  return 0;
}
