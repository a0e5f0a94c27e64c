/*
 * Puts the decoded picture and its size into the inherited detector fields.
 */
#include "DecodedPictureDetector.h"

DecodedPictureDetector::DecodedPictureDetector(const cv::Mat& picture) {
  src = picture;
  width = picture.cols;
  height = picture.rows;
}
