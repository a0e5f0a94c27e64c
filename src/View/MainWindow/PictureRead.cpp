#include "PictureRead.h"

#include <opencv2/imgproc.hpp>

#include "ColourPictureRead.h"

namespace {

// The decoded matrix as a picture of the toolkit: its bytes turned in place
// from blue-green-red to red-green-blue and lent to the picture, which
// releases the matrix when it is itself released.
Glib::RefPtr<Gdk::Pixbuf> wrapPixels(const cv::Mat& decoded) {
  auto* pixels = new cv::Mat(decoded);
  cv::cvtColor(*pixels, *pixels, cv::COLOR_BGR2RGB);
  return Gdk::Pixbuf::create_from_data(pixels->data, Gdk::COLORSPACE_RGB, false, 8, pixels->cols, pixels->rows,
                                       static_cast<int>(pixels->step[0]), [pixels](const guint8*) { delete pixels; });
}

}  // namespace

PictureRead::PictureRead(const std::string& path, std::uint64_t limitBytes) {
  try {
    ColourPictureRead read(path, ColourPictureRead::Use::display, limitBytes);
    refusalReason = read.refusal();
    wholePicture = read.complete();
    if (!read.picture().empty())
      decoded = wrapPixels(read.picture());
    else if (refusalReason.empty())
      readError = (read.decoderFailed() ? "PixbufError: " : "FileError: ") + path + ": " + read.failure();
  } catch (const cv::Exception& error) {
    readError = "PixbufError: " + path + ": " + error.what();
  }
}

std::string PictureRead::failure() const { return refusalReason.empty() ? readError : refusalReason; }
