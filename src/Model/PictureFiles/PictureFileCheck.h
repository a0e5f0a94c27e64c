#ifndef PICTUREFILECHECK_H
#define PICTUREFILECHECK_H

#include <cstdint>
#include <string>

namespace Model {
class RegularFileRead;
}

// What can be told about a picture file without decoding it. Every reader of
// pictures asks before decoding: a file of a few bytes can claim a size whose
// decoded form does not fit in memory, and a JPEG cut short decodes without
// an error, its missing part grey.
class PictureFileCheck {
 public:
  // Bytes per pixel of the decoded form the limit is reckoned in.
  static constexpr std::uint64_t decodedBytesPerPixel = 4;
  // Peak memory of a cell detection per pixel of its picture, as measured
  // on large pictures: the picture as read, its grey level and the edge
  // search at its widest.
  static constexpr std::uint64_t detectionBytesPerPixel = 30;
  // The longest side, in pixels, of a picture the program opens: the
  // analyses read the picture with OpenCV, which refuses a longer side.
  static constexpr int largestSide = 1 << 20;
  // The most pixels of a picture the program opens: OpenCV refuses to decode
  // more, whatever the memory.
  static constexpr std::uint64_t largestPixelCount = std::uint64_t{1} << 30;

  // A quarter of the physical memory.
  static std::uint64_t defaultDecodedLimit();

  // Empty when the picture `path`, opened as `opened`, the file its decoder
  // is then given, may be decoded in a window; else a message naming the
  // file, for a file in a format the analyses do not read
  // (otherFormatMessage), for a header whose size cannot be read although
  // OpenCV takes the file, for a picture with a side longer than
  // largestSide or more pixels than largestPixelCount, for a picture whose
  // decoded form (width x height x 4 bytes) exceeds `limitBytes`,
  // for a picture whose tiles claim far more pixels than the picture (more
  // than four times the picture with its sides rounded up to 16, and than
  // 1024 x 1024), or for a file far too short for the pixels it claims
  // (fewer than half the bytes its format needs for them at best). The
  // header judged is that of `opened`, whatever the name comes to lead to
  // meanwhile. A file that cannot be read is left to the decoder, which
  // reports it.
  static std::string sizeRefusal(const std::string& path, const Model::RegularFileRead& opened,
                                 std::uint64_t limitBytes);
  // The same judgement of the size that a decoder reports for the file at
  // `path` before it reserves the pixels: empty, or the message naming the
  // file and that size.
  static std::string sizeRefusal(const std::string& path, int width, int height,
                                 std::uint64_t limitBytes = defaultDecodedLimit());
  // The same judgement of a size told by other means (an annotation file
  // records the size of its picture): empty when a picture of `width` x
  // `height` pixels may be decoded, else "W x H pixels: it would take ...",
  // "W x H pixels: its sides may be at most ..." or "W x H pixels: it may
  // have at most ... pixels".
  static std::string sizeRefusal(int width, int height, std::uint64_t limitBytes = defaultDecodedLimit());
  // The same for an analysis of the picture `path` opened as `opened`:
  // empty when a detection on it may run; else a message naming the file,
  // its size and the estimated peak (width x height x
  // detectionBytesPerPixel), which exceeds `limitBytes`, or its size, when a
  // side is longer than largestSide or its pixels more than
  // largestPixelCount; the other refusals (its format, its tiles, its
  // length) are those of sizeRefusal.
  static std::string detectionRefusal(const std::string& path, const Model::RegularFileRead& opened,
                                      std::uint64_t limitBytes);
  // The same for the size that a decoder reports for the file at `path`.
  static std::string detectionRefusal(const std::string& path, int width, int height,
                                      std::uint64_t limitBytes = defaultDecodedLimit());

  // The message for a file in a format the analyses do not read (OpenCV
  // takes it by none of the formats read here): no program opens it.
  static std::string otherFormatMessage(const std::string& path);

  // The message for a picture that is not a regular file (a pipe, a folder,
  // a device): a decoder would wait on it for a writer, or read it for ever,
  // so it is refused before anything reads it (Model::RegularFileRead).
  static std::string notRegularMessage(const std::string& path);

  // How far a picture file holds its picture: whole; cut short, a JPEG
  // whose data ends before its end-of-image marker; or running on, a JPEG
  // one of whose scans runs on past the most that its pixels can take
  // (longestJpegRun), without a marker that ends it: what follows is no
  // part of the picture, and its decoder would read on to the file's end
  // looking for its end. Every other file is whole as far as this check
  // goes.
  enum class Completeness { whole, cutShort, runsOn };
  // The completeness of the file `opened`, read block by block as its
  // decoder reads it, as far as its end-of-image marker or the scan that
  // runs on: whatever follows is never read, and nothing of it is held
  // whole. The place `opened` is read from next is left as it is.
  static Completeness completeness(const Model::RegularFileRead& opened);
  // The most bytes one scan of a JPEG of `width` x `height` pixels takes:
  // jpegScanBytesPerPixel a pixel, its sides rounded up to the largest block
  // of pixels a scan codes at once (32 x 32).
  static std::uint64_t longestJpegRun(int width, int height);
  // Bytes a pixel a JPEG scan takes at most: twice what Huffman coding can
  // take (four components at full resolution, each coefficient of a block in
  // at most 31 bits, every byte doubled by stuffing: about 30).
  static constexpr std::uint64_t jpegScanBytesPerPixel = 64;
  // The message for a picture that is not whole (completeness).
  static std::string incompleteMessage(const std::string& path);
};

#endif
