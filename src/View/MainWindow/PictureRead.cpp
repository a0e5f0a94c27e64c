#include "PictureRead.h"

#include "ColourPictureRead.h"

namespace {

// The decoded red-green-blue pixels as a picture of the toolkit, lent
// without a copy: the picture holds the matrix, and so its pixels, until it
// is itself released.
Glib::RefPtr<Gdk::Pixbuf> wrapPixels(const cv::Mat& decoded) {
  auto* pixels = new cv::Mat(decoded);
  return Gdk::Pixbuf::create_from_data(pixels->data, Gdk::COLORSPACE_RGB, false, 8, pixels->cols, pixels->rows,
                                       static_cast<int>(pixels->step[0]), [pixels](const guint8*) { delete pixels; });
}

}  // namespace

PictureRead::PictureRead(const std::string& path, std::uint64_t limitBytes) {
  ColourPictureRead read(path, ColourPictureRead::Use::display, limitBytes);
  refusalReason = read.refusal();
  wholePicture = read.complete();
  if (!read.picture().empty()) {
    decoded = wrapPixels(read.picture());
  } else if (refusalReason.empty()) {
    readError = (read.decoderFailed() ? "DecoderError: " : "FileError: ") + path + ": " + read.failure();
    readCause = read.message();
  }
}

std::string PictureRead::failure() const { return refusalReason.empty() ? readError : refusalReason; }

std::string PictureRead::message() const { return refusalReason.empty() ? readCause : refusalReason; }
