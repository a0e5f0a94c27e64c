#include "PictureDecode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace {

// Rows converted and handed on at a time: about a megabyte of pixels.
constexpr std::size_t blockBytes = std::size_t{1} << 20;

// Whether the file at `path` is a Sun raster, by its first four bytes.
bool isSunRaster(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  unsigned char magic[4] = {};
  file.read(reinterpret_cast<char*>(magic), sizeof magic);
  return file && magic[0] == 0x59 && magic[1] == 0xA6 && magic[2] == 0x6A && magic[3] == 0x95;
}

// How OpenCV is asked to read the file at `path`: in its own depth and
// channels (grey, or colour with any alpha left out). A Sun raster, whose
// samples are 8-bit only, is read in colour: OpenCV reads one without a
// colour map black when asked for its grey.
int readFlags(const std::string& path) {
  if (isSunRaster(path)) return cv::IMREAD_COLOR | cv::IMREAD_IGNORE_ORIENTATION;
  return cv::IMREAD_ANYDEPTH | cv::IMREAD_ANYCOLOR | cv::IMREAD_IGNORE_ORIENTATION;
}

// The least and greatest finite sample; infinite both ways when none is.
struct SampleRange {
  double lowest = std::numeric_limits<double>::infinity();
  double highest = -std::numeric_limits<double>::infinity();
};

template <typename Sample>
SampleRange finiteRange(const cv::Mat& picture) {
  SampleRange range;
  const int samples = picture.cols * picture.channels();
  for (int row = 0; row < picture.rows; ++row) {
    const Sample* sample = picture.ptr<Sample>(row);
    for (int k = 0; k < samples; ++k) {
      const double value = static_cast<double>(sample[k]);
      if (!std::isfinite(value)) continue;
      range.lowest = std::min(range.lowest, value);
      range.highest = std::max(range.highest, value);
    }
  }
  return range;
}

SampleRange finiteRange(const cv::Mat& picture) {
  switch (picture.depth()) {
    case CV_32S:
      return finiteRange<std::int32_t>(picture);
    case CV_32F:
      return finiteRange<float>(picture);
    default:
      return finiteRange<double>(picture);
  }
}

// The top byte of every 16-bit sample of `block`, signed or not.
cv::Mat topBytes(const cv::Mat& block) {
  cv::Mat eightBit(block.size(), CV_MAKETYPE(CV_8U, block.channels()));
  const int samples = block.cols * block.channels();
  for (int row = 0; row < block.rows; ++row) {
    const std::uint16_t* sample = block.ptr<std::uint16_t>(row);
    std::uint8_t* byte = eightBit.ptr<std::uint8_t>(row);
    for (int k = 0; k < samples; ++k) byte[k] = static_cast<std::uint8_t>(sample[k] >> 8);
  }
  return eightBit;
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

}  // namespace

PictureDecode::PictureDecode(const std::string& path) : decoded(cv::imread(path, readFlags(path))) {
  const int depth = decoded.depth();
  if (decoded.empty() || (depth != CV_32S && depth != CV_32F && depth != CV_64F)) return;
  mapsLinearly = true;
  const SampleRange range = finiteRange(decoded);
  if (depth != CV_32S && range.lowest >= 0 && range.highest <= 1) {
    scale = 255;
  } else if (range.highest > range.lowest) {
    scale = 255 / (range.highest - range.lowest);
    shift = -range.lowest * scale;
  } else {
    scale = 0;  // a picture of one value shows it black
  }
}

cv::Mat PictureDecode::eightBit(const cv::Mat& block) const {
  if (mapsLinearly) {
    cv::Mat mapped;
    block.convertTo(mapped, CV_32F, scale, shift);
    cv::patchNaNs(mapped, 0);
    cv::min(mapped, 255, mapped);
    cv::max(mapped, 0, mapped);
    cv::Mat eightBit;
    mapped.convertTo(eightBit, CV_8U);
    return eightBit;
  }
  switch (block.depth()) {
    case CV_16U:
    case CV_16S:
      return topBytes(block);
    case CV_8S:
      return cv::Mat(block.size(), CV_MAKETYPE(CV_8U, block.channels()), block.data, block.step);
    default:
      return block;
  }
}

bool PictureDecode::writeColour(Order order, const BlockWriter& write) const {
  const int conversion = colourConversion(decoded.channels(), order == Order::redGreenBlue);
  if (conversion == -2) return false;
  const std::size_t step = static_cast<std::size_t>(decoded.cols) * 3;
  const int blockRows = static_cast<int>(std::max<std::size_t>(1, blockBytes / std::max<std::size_t>(1, step)));
  cv::Mat colour;
  for (int top = 0; top < decoded.rows; top += blockRows) {
    const cv::Mat eightBitRows = eightBit(decoded.rowRange(top, std::min(decoded.rows, top + blockRows)));
    if (conversion >= 0)
      cv::cvtColor(eightBitRows, colour, conversion);
    else
      colour = eightBitRows;
    if (!write(top, colour)) return false;
  }
  return true;
}
