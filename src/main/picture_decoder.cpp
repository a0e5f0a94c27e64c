// The picture decoder: decodes the picture file it is handed (descriptor 3)
// with OpenCV (PictureDecode) and writes its pixels, 8-bit colour in the
// order asked, after the report page of the file it is handed (descriptor
// 4). The programs start it for every picture they read, so that a decode
// that takes too much memory or time, or crashes, ends only this process.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <new>
#include <opencv2/core.hpp>

#include "DecoderSession.h"
#include "PictureDecode.h"

namespace {

// Writes `bytes` at `offset` of the output, going on after a write cut
// short: one cut short by the file-size limit is followed by one refused at
// the limit, whose signal ends the decoder as that limit's.
bool writeWhole(const unsigned char* bytes, std::size_t count, off_t offset) {
  while (count > 0) {
    const ssize_t written = pwrite(DecoderReport::outputDescriptor, bytes, count, offset);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    count -= static_cast<std::size_t>(written);
    offset += written;
  }
  return true;
}

// Writes the picture's 8-bit colour rows after the report page, a block of
// rows at a time as they are converted, and tells their size in `report`.
bool writeColour(const PictureDecode& picture, bool redGreenBlue, DecoderReport& report) {
  const std::size_t step = static_cast<std::size_t>(picture.size().width) * 3;
  const auto writeBlock = [step](int top, const cv::Mat& block) {
    const off_t offset = static_cast<off_t>(DecoderReport::pageBytes + static_cast<std::size_t>(top) * step);
    return writeWhole(block.ptr(), block.total() * 3, offset);
  };
  if (!picture.writeColour(redGreenBlue ? PictureDecode::Order::redGreenBlue : PictureDecode::Order::blueGreenRed,
                           writeBlock))
    return false;
  report.rows = picture.size().height;
  report.cols = picture.size().width;
  report.step = step;
  return true;
}

// The error the system gives this decoder when it opens the picture by
// its name, as OpenCV does: unlike the descriptor handed, that open checks
// the file's permissions again. 0 when it opens.
int pictureOpenError() {
  const int opened = open(DecoderSession::pictureName(), O_RDONLY | O_CLOEXEC);
  if (opened < 0) return errno;
  close(opened);
  return 0;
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
      // A file that became unreadable since the program opened it holds
      // no less a picture for that.
      report.openError = pictureOpenError();
      report.status = report.openError != 0 ? DecoderReport::unreadable : DecoderReport::noPicture;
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
