// The picture decoder: decodes the picture file it is handed (descriptor 3)
// with OpenCV (PictureDecode) and writes its pixels, 8-bit colour in the
// order asked, after the report page of the file it is handed (descriptor
// 4). The programs start it for every picture they read, so that a decode
// that takes too much memory or time, or crashes, ends only this process.
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <new>
#include <opencv2/core.hpp>

#include "DecoderSession.h"
#include "PictureDecode.h"

namespace {

// Writes the picture's 8-bit colour rows after the report page, a block of
// rows at a time as they are converted, and tells their size in `report`.
bool writeColour(const PictureDecode& picture, bool redGreenBlue, DecoderReport& report) {
  const std::size_t step = static_cast<std::size_t>(picture.size().width) * 3;
  const auto writeBlock = [step](int top, const cv::Mat& block) {
    const std::size_t bytes = block.total() * 3;
    const off_t offset = static_cast<off_t>(DecoderReport::pageBytes + static_cast<std::size_t>(top) * step);
    return pwrite(DecoderReport::outputDescriptor, block.ptr(), bytes, offset) == static_cast<ssize_t>(bytes);
  };
  if (!picture.writeColour(redGreenBlue ? PictureDecode::Order::redGreenBlue : PictureDecode::Order::blueGreenRed,
                           writeBlock))
    return false;
  report.rows = picture.size().height;
  report.cols = picture.size().width;
  report.step = step;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  DecoderSession session(argc, argv);
  if (!session.started()) return DecoderSession::notStarted;
  // One thread: the limits hold the decode, not a pool of workers.
  cv::setNumThreads(0);
  DecoderReport& report = *session.shared();
  // An error of the decode is told, not left to abort the decoder: the
  // program then says why the picture could not be decoded.
  try {
    const PictureDecode picture(DecoderSession::pictureName());
    if (!picture.found()) {
      report.status = DecoderReport::noPicture;
      return 0;
    }
    if (!writeColour(picture, session.redGreenBlue(), report)) return EXIT_FAILURE;
  } catch (const std::bad_alloc&) {
    // Memory lacking, even where no allocation was refused (an array whose
    // size overflows is refused before it is asked for).
    report.allocationFailed = 1;
    return EXIT_FAILURE;
  } catch (const cv::Exception& error) {
    // OpenCV's short message (an assertion's condition, say), without the
    // source file and line of its long one.
    session.reportStopped(error.err.empty() ? error.what() : error.err.c_str());
    return 0;
  } catch (const std::exception& error) {
    session.reportStopped(error.what());
    return 0;
  }
  report.status = DecoderReport::decoded;
  return 0;
}
