#ifndef MAPPEDPIXELS_H
#define MAPPEDPIXELS_H

#include <cstddef>
#include <opencv2/core.hpp>

// Pixels that live in a mapping of a file in memory, used in place by a
// matrix: the mapping is released (munmap) when the last matrix that shares
// the pixels is released, whichever thread releases it.
class MappedPixels : public cv::MatAllocator {
 public:
  // A matrix of `rows` x `cols` 8-bit three-channel pixels, `step` bytes a
  // row, that start `offset` bytes into the mapping at `mapping` of
  // `mappingBytes` bytes; it owns the mapping from now on.
  static cv::Mat adopt(void* mapping, std::size_t mappingBytes, std::size_t offset, int rows, int cols,
                       std::size_t step);

  // A matrix made again in place of the mapped pixels is OpenCV's own.
  cv::UMatData* allocate(int dims, const int* sizes, int type, void* data, size_t* step, cv::AccessFlag flags,
                         cv::UMatUsageFlags usage) const override;
  bool allocate(cv::UMatData* data, cv::AccessFlag flags, cv::UMatUsageFlags usage) const override;
  void deallocate(cv::UMatData* data) const override;
};

#endif
