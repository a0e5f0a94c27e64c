#ifndef PICTUREDECODE_H
#define PICTUREDECODE_H

#include <functional>
#include <opencv2/core.hpp>
#include <string>

// A picture file decoded with OpenCV in its own depth and channels, and
// brought to 8-bit colour a block of rows at a time, so that the 8-bit rows
// are never held whole beside the decoded ones. The decoder program writes
// the blocks after its report page; the picture fuzz target keeps them in
// memory. It needs nothing but OpenCV, since the decoder links OpenCV alone.
//
// Samples come to 8 bits as follows: 8-bit ones as they are; 16-bit ones by
// their top byte (a 16-bit PNG, PNM or grey TIFF as OpenCV's own 8-bit read
// gives it); floats whose finite values lie within 0..1 as 0..255; other
// floats and 32-bit integers from the picture's least finite value (0) to
// its greatest (255), infinities clamped and NaN at 0. Signed 8- and 16-bit
// samples are taken by their bits, as OpenCV's own 8-bit read of a TIFF
// takes them.
class PictureDecode {
 public:
  enum class Order { blueGreenRed, redGreenBlue };
  // Takes `block`, 8-bit three-channel rows held continuous, whose first is
  // the picture's row `top`; false when it cannot keep them.
  using BlockWriter = std::function<bool(int top, const cv::Mat& block)>;

  // Decodes the picture file at `path`, its orientation tag ignored, and
  // finds the range of its samples where it maps them.
  explicit PictureDecode(const std::string& path);

  // Whether OpenCV found a picture in the file.
  bool found() const { return !decoded.empty(); }
  cv::Size size() const { return decoded.size(); }

  // Hands the picture to `write` as 8-bit colour in `order`, a block of
  // rows of about a megabyte at a time, top to bottom; false when its
  // channels have no known colour form or a block is not kept.
  bool writeColour(Order order, const BlockWriter& write) const;

 private:
  // The 8-bit form of the rows `block`, as many channels as decoded.
  cv::Mat eightBit(const cv::Mat& block) const;

  cv::Mat decoded;
  // Samples of 32 bits or more are mapped linearly, value x scale + shift,
  // and those that are not finite are then made finite.
  bool mapsLinearly = false;
  double scale = 1;
  double shift = 0;
};

#endif
