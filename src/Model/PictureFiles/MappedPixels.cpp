/*
 * Lets matrices use pixels in a mapped file, with a shared record whose release unmaps the whole
 * mapping; one static allocator serves every such matrix.
 */
#include "MappedPixels.h"

#include <sys/mman.h>

namespace {

// One allocator serves every mapping; it lives as long as the process.
MappedPixels mappedPixels;

}  // namespace

cv::Mat MappedPixels::adopt(void* mapping, std::size_t mappingBytes, std::size_t offset, int rows, int cols,
                            std::size_t step) {
  auto* start = static_cast<uchar*>(mapping);
  cv::Mat pixels(rows, cols, CV_8UC3, start + offset, step);
  auto* shared = new cv::UMatData(&mappedPixels);
  // The record names the whole mapping, not the pixels `offset` bytes in, so deallocate unmaps all
  // of it, report page included.
  shared->data = shared->origdata = start;
  shared->size = mappingBytes;
  // One reference, held by the returned matrix; OpenCV raises it as copies share the pixels.
  shared->refcount = 1;
  pixels.allocator = &mappedPixels;
  pixels.u = shared;
  return pixels;
}

// Matrices that this allocator is asked to make get ordinary memory, not a mapping.
cv::UMatData* MappedPixels::allocate(int dims, const int* sizes, int type, void* data, size_t* step,
                                     cv::AccessFlag flags, cv::UMatUsageFlags usage) const {
  return cv::Mat::getStdAllocator()->allocate(dims, sizes, type, data, step, flags, usage);
}

bool MappedPixels::allocate(cv::UMatData* data, cv::AccessFlag flags, cv::UMatUsageFlags usage) const {
  return cv::Mat::getStdAllocator()->allocate(data, flags, usage);
}

void MappedPixels::deallocate(cv::UMatData* data) const {
  if (data == nullptr) return;
  munmap(data->origdata, data->size);
  delete data;
}
