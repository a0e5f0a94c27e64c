#ifndef DECODEDPICTUREDETECTOR_H
#define DECODEDPICTUREDETECTOR_H

#include <opencv2/core.hpp>

#include "regionDetectorEdgesZelvora.h"

// The program's cell detector on a picture decoded in the fuzzing process
// itself, as an analysis reads it (8-bit, blue-green-red), in place of the
// file a detector reads through the decoder process: a process started for
// every input would slow the fuzzer a hundredfold.
class DecodedPictureDetector : public regionDetectorEdgesZelvora {
 public:
  explicit DecodedPictureDetector(const cv::Mat& picture);
};

#endif
