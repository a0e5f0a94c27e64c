#ifndef PICTUREDECODEBOUND_H
#define PICTUREDECODEBOUND_H

#include <cstdint>
#include <string>

#include "PictureFileCheck.h"

// The memory guard held on OpenCV's decoders themselves. The header read
// beforehand (PictureFileCheck) tells the size each decoder reads, and a
// format the analyses do not read is refused; but a header reader is a
// second reading of the same bytes, and should it ever part from the
// decoder's, the size the decoder reads is the one reserved. OpenCV's own
// limits are read from the environment once, when the library is loaded,
// before the program could set them. So while a bound lives on a thread,
// every matrix OpenCV reserves on that thread is judged first, as a
// picture of its rows x columns, by the rule of the picture's use (an
// analysis's, PictureFileCheck::detectionRefusal, unless another is given):
// the picture a decoder is about to fill is refused at the size the decoder
// itself will produce, before its memory is taken, with a cv::Exception of
// code cv::Error::StsNoMem.
// Matrices of other threads, and of this one outside a bound, are made as
// OpenCV would make them. A decoder's working buffers are not matrices:
// its tiles are judged from the header (PictureFileCheck).
class PictureDecodeBound {
 public:
  // A rule a decoded size is judged by: empty when a picture of `width` x
  // `height` pixels may be decoded from `path` within `limitBytes`, else the
  // refusal naming the file and the size.
  using SizeRule = std::string (*)(const std::string& path, int width, int height, std::uint64_t limitBytes);

  // Judges the matrices of this thread as the picture `path` decoded, by
  // `rule` with `limitBytes` the memory its use may take.
  PictureDecodeBound(std::string path, std::uint64_t limitBytes, SizeRule rule = &PictureFileCheck::detectionRefusal);
  ~PictureDecodeBound();
  PictureDecodeBound(const PictureDecodeBound&) = delete;
  PictureDecodeBound& operator=(const PictureDecodeBound&) = delete;

  // The refusal of the first matrix refused, naming the file and the size;
  // empty while none was.
  const std::string& refusal() const { return refused; }

  // Judges a matrix of `rows` x `columns` about to be reserved: false, the
  // refusal kept, when it exceeds the limit.
  bool admits(int rows, int columns);

 private:
  std::string path;
  std::uint64_t limitBytes;
  SizeRule rule;
  std::string refused;
  PictureDecodeBound* outer;  // the bound this one stands in for on its thread
};

#endif
