// Pictures are judged before they are decoded: by the size their header
// claims, and (for JPEG) by whether the file reaches the picture's end.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "ColourPictureRead.h"
#include "NumberBytes.h"
#include "PictureFileCheck.h"
#include "PictureHeader.h"
#include "RegularFileRead.h"
#include "ProcessFigure.h"
#include "TemporaryPicture.h"
#include "imageConversor.h"
#include "regionDetectorEdges.h"

namespace {

const std::string claimsTooMuch = std::string(UNTRUSTED_PICTURES) + "/claims-60000x60000.png";

cv::Mat texturedPicture(int width, int height) {
  cv::Mat picture(height, width, CV_8UC3);
  cv::randu(picture, cv::Scalar::all(0), cv::Scalar::all(255));
  return picture;
}

std::string jpegBytes(const cv::Mat& picture, bool progressive) {
  std::vector<unsigned char> bytes;
  cv::imencode(".jpg", picture, bytes, {cv::IMWRITE_JPEG_PROGRESSIVE, progressive ? 1 : 0, cv::IMWRITE_JPEG_RST_INTERVAL, 4});
  return std::string(bytes.begin(), bytes.end());
}

// The refusal of the picture at `path` as a window reads it within `limit`.
std::string shownRefusal(const std::string& path, std::uint64_t limit = PictureFileCheck::defaultDecodedLimit()) {
  return ColourPictureRead(path, ColourPictureRead::Use::display, limit).refusal();
}

// The refusal of the picture at `path` as an analysis reads it within
// `limit`.
std::string analysedRefusal(const std::string& path, std::uint64_t limit = PictureFileCheck::defaultDecodedLimit()) {
  return ColourPictureRead(path, ColourPictureRead::Use::analysis, limit).refusal();
}

// Whether the detector takes the picture; it refuses with an int.
bool detectorReads(const std::string& path) {
  try {
    regionDetectorEdges detector(path, 10, 50);
    return detector.getImageWidth() > 0;
  } catch (int) {
    return false;
  }
}

TEST(PictureFileCheck, TheDecodedSizeIsComparedWithTheLimitBeforeDecoding) {
  const TemporaryPicture picture(texturedPicture(100, 50), ".png");
  const struct {
    std::string path;
    std::uint64_t limit;
    bool refused;
  } cases[] = {
      {picture.path(), 100 * 50 * 4, false},
      {picture.path(), 100 * 50 * 4 - 1, true},
      {claimsTooMuch, 60000ull * 60000 * 4 - 1, true},
      // Within the limit, its 69 bytes are far too few for the pixels.
      {claimsTooMuch, 60000ull * 60000 * 4, true},
      {"/nonexistent/picture.png", 1, false},  // left to the decoder, which reports it
  };
  for (const auto& c : cases) {
    const std::string message = shownRefusal(c.path, c.limit);
    EXPECT_EQ(!message.empty(), c.refused) << c.path << " " << c.limit;
    if (c.refused) {
      EXPECT_NE(message.find(c.path == claimsTooMuch ? "60000 x 60000" : "100 x 50"), std::string::npos);
    }
  }
  const PictureHeader header = PictureHeader::read(Model::RegularFileRead(claimsTooMuch));
  ASSERT_EQ(header.outcome, PictureHeader::Outcome::size);
  EXPECT_EQ(header.width, 60000);
  EXPECT_EQ(header.height, 60000);
  EXPECT_GT(PictureFileCheck::defaultDecodedLimit(), 0u);
}

// A file far shorter than any whole file of its format holding the pixels
// its header claims is refused before a decoder reserves them, whatever the
// memory; whole pictures, and a BMP holding half its pixels, are not.
TEST(PictureFileCheck, AFileFarTooShortForItsPixelsIsRefused) {
  cv::Mat picture = texturedPicture(120, 100);
  cv::Mat grey, real;
  cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY);
  picture.convertTo(real, CV_32FC3, 1.0 / 255);
  const auto encoded = [](const cv::Mat& matrix, const char* extension) {
    std::vector<unsigned char> bytes;
    cv::imencode(extension, matrix, bytes);
    return std::string(bytes.begin(), bytes.end());
  };
  const std::string wholeBmp = encoded(picture, ".bmp");
  const struct {
    const char* what;
    std::string bytes;
    bool refused;
  } cases[] = {
      {"PNG claiming 30000 x 30000 in 65 bytes",
       std::string("\x89PNG\r\n\x1a\n", 8) + bigEndian(13, 4) + "IHDR" + bigEndian(30000, 4) + bigEndian(30000, 4) +
           std::string("\x08\x02\0\0\0", 5) + std::string(36, '\0'), true},
      {"JPEG frame header and its end", std::string("\xFF\xD8\xFF\xC0", 4) + bigEndian(11, 2) + '\x08' +
                                            bigEndian(30000, 2) + bigEndian(30000, 2) + std::string("\x01\x01\x11\0", 4) +
                                            "\xFF\xD9", true},
      {"BMP header", wholeBmp.substr(0, 54).replace(18, 8, littleEndian(20000, 4) + littleEndian(20000, 4)), true},
      {"PPM header", "P6\n20000 20000\n255\n" + std::string(1000, '\x40'), true},
      {"PAM header", "P7\nWIDTH 20000\nHEIGHT 20000\nDEPTH 3\nMAXVAL 255\nENDHDR\n", true},
      {"PFM header", "Pf\n20000 20000\n-1.0\n", true},
      {"Radiance HDR header", "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 20000 +X 20000\n", true},
      {"Sun raster header", bigEndian(0x59A66A95, 4) + bigEndian(20000, 4) + bigEndian(20000, 4) + bigEndian(24, 4) +
                                bigEndian(0, 4) + bigEndian(1, 4) + bigEndian(0, 4) + bigEndian(0, 4), true},
      {"uncompressed TIFF header", std::string("II*\0", 4) + littleEndian(8, 4) + littleEndian(2, 2) + littleEndian(256, 2) +
                                       littleEndian(4, 2) + littleEndian(1, 4) + littleEndian(20000, 4) +
                                       littleEndian(257, 2) + littleEndian(4, 2) + littleEndian(1, 4) +
                                       littleEndian(20000, 4) + littleEndian(0, 4), true},
      {"whole PNG", encoded(picture, ".png"), false},
      {"whole JPEG", encoded(picture, ".jpg"), false},
      {"whole BMP", wholeBmp, false},
      {"BMP cut in half", wholeBmp.substr(0, wholeBmp.size() / 2 + 1), false},
      {"whole PPM", encoded(picture, ".ppm"), false},
      {"whole PBM", encoded(grey, ".pbm"), false},
      {"whole PAM", encoded(picture, ".pam"), false},
      {"whole PFM", encoded(real, ".pfm"), false},
      {"whole Radiance HDR", encoded(real, ".hdr"), false},
      {"whole Sun raster", encoded(picture, ".sr"), false},
      {"whole TIFF", encoded(picture, ".tif"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TemporaryPicture file(c.bytes, ".picture");
    const std::string message = shownRefusal(file.path(), UINT64_MAX);
    EXPECT_EQ(analysedRefusal(file.path(), UINT64_MAX), message);
    if (!c.refused) {
      EXPECT_EQ(message, "");
      continue;
    }
    EXPECT_NE(message.find("The picture " + file.path() + " is "), std::string::npos) << message;
    EXPECT_NE(message.find(" bytes are far too few to hold them."), std::string::npos) << message;
  }
}

// A little-endian TIFF of 8-bit grey pixels, classic or BigTIFF, cut into
// tiles of `tileWidth` x `tileHeight` stored as `tiles` (compressed by
// `compression`) one after the other, its rows in `orientation`.
std::string tiledTiff(bool big, int width, int height, std::uint32_t tileWidth, std::uint32_t tileHeight,
                      int compression, const std::vector<std::string>& tiles, std::uint32_t orientation = 1) {
  const int fieldBytes = big ? 8 : 4;
  const std::uint64_t entryCount = 11;
  const std::uint64_t directoryAt = big ? 16 : 8;
  const std::uint64_t arraysAt = directoryAt + (big ? 8 : 2) + entryCount * (big ? 20 : 12) + fieldBytes;
  // The tiles' places and lengths, as LONGs in the entry's field when they fit.
  const bool arraysInline = 4 * tiles.size() <= static_cast<std::size_t>(fieldBytes);
  std::uint64_t tileAt = arraysAt + (arraysInline ? 0 : 8 * tiles.size());
  std::string offsets, lengths;
  for (const std::string& tile : tiles) {
    offsets += littleEndian(tileAt, 4);
    lengths += littleEndian(tile.size(), 4);
    tileAt += tile.size();
  }
  const auto entry = [&](int tag, int type, std::uint64_t count, std::string value) {
    value.resize(static_cast<std::size_t>(fieldBytes), '\0');
    return littleEndian(tag, 2) + littleEndian(type, 2) + littleEndian(count, big ? 8 : 4) + value;
  };
  const auto shortEntry = [&](int tag, std::uint32_t value) { return entry(tag, 3, 1, littleEndian(value, 2)); };
  const auto longEntry = [&](int tag, std::uint32_t value) { return entry(tag, 4, 1, littleEndian(value, 4)); };
  const auto arrayEntry = [&](int tag, const std::string& values, std::uint64_t at) {
    return entry(tag, 4, tiles.size(), arraysInline ? values : littleEndian(at, fieldBytes));
  };
  std::string file = big ? std::string("II+\0", 4) + littleEndian(8, 2) + littleEndian(0, 2) + littleEndian(directoryAt, 8)
                         : std::string("II*\0", 4) + littleEndian(directoryAt, 4);
  file += littleEndian(entryCount, big ? 8 : 2) + longEntry(256, width) + longEntry(257, height) + shortEntry(258, 8) +
          shortEntry(259, compression) + shortEntry(262, 1) + shortEntry(274, orientation) + shortEntry(277, 1) +
          longEntry(322, tileWidth) + longEntry(323, tileHeight) + arrayEntry(324, offsets, arraysAt) +
          arrayEntry(325, lengths, arraysAt + 4 * tiles.size()) + littleEndian(0, fieldBytes);
  if (!arraysInline) file += offsets + lengths;
  for (const std::string& tile : tiles) file += tile;
  return file;
}

// The header of a tiled OpenEXR picture of `width` x `height` pixels.
std::string tiledExrHeader(int width, int height, std::uint32_t tileWidth, std::uint32_t tileHeight) {
  return std::string("\x76\x2F\x31\x01\x02\x02\0\0", 8) + "dataWindow" + '\0' + "box2i" + '\0' + littleEndian(16, 4) +
         littleEndian(0, 8) + littleEndian(width - 1, 4) + littleEndian(height - 1, 4) + "tiles" + '\0' + "tiledesc" +
         '\0' + littleEndian(9, 4) + littleEndian(tileWidth, 4) + littleEndian(tileHeight, 4) + '\0' + '\0';
}

// A decoder reserves a whole tile before it decodes it, apart from the
// picture: a file of a few bytes whose tiles claim far more than its
// picture is refused, in the windows as in the analyses, before any decoder
// takes gigabytes for it.
TEST(PictureFileCheck, TilesFarLargerThanThePictureAreRefusedBeforeAnyDecoder) {
  const std::string emptyDeflate("\x78\x9C\x03\x00\x00\x00\x00\x01", 8);
  const struct {
    const char* what;
    std::string bytes;
    const char* claim;
  } cases[] = {
      {"TIFF of 1 x 1 with one deflate tile of 16384 x 16384", tiledTiff(false, 1, 1, 16384, 16384, 8, {emptyDeflate}),
       "1 x 1 pixels: its tiles of 16384 x 16384 pixels"},
      {"TIFF of 64 x 64 with one deflate tile of 16384 x 16384",
       tiledTiff(false, 64, 64, 16384, 16384, 8, {emptyDeflate}), "64 x 64 pixels: its tiles of 16384 x 16384 pixels"},
      {"BigTIFF of 1 x 1 with one tile of 16384 x 16384", tiledTiff(true, 1, 1, 16384, 16384, 8, {emptyDeflate}),
       "1 x 1 pixels: its tiles of 16384 x 16384 pixels"},
      {"TIFF of 2000 x 1000 whose one tile holds more than four pictures",
       tiledTiff(false, 2000, 1000, 4096, 2048, 8, {emptyDeflate}), "2000 x 1000 pixels: its tiles of 4096 x 2048 pixels"},
      {"OpenEXR of 1 x 1 with a tile of 16384 x 16384", tiledExrHeader(1, 1, 16384, 16384),
       "1 x 1 pixels: its tiles of 16384 x 16384 pixels"},
      // Decoded transposed; the tile's length not told is the stored
      // picture's height, not the decoded one's.
      {"TIFF of 40 x 3000 turned by its orientation, whose tile length is not told",
       tiledTiff(false, 40, 3000, 4096, 0, 8, {emptyDeflate}, 6), "3000 x 40 pixels: its tiles of 3000 x 4096 pixels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TemporaryPicture file(c.bytes, ".picture");
    const std::string message = shownRefusal(file.path(), UINT64_MAX);
    EXPECT_EQ(message.rfind("The picture " + file.path() + " is " + c.claim, 0), 0u) << message;
    EXPECT_NE(message.find("are far larger than the picture; a tile may hold at most four times the pixels of the "
                           "picture with its sides rounded up to 16, or 1024 x 1024."),
              std::string::npos)
        << message;
    EXPECT_EQ(analysedRefusal(file.path(), UINT64_MAX), message);
    std::string refusal;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(readColourPicture(file.path(), &refusal, UINT64_MAX).empty());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(refusal, message);
  }
}

// Tiles of the usual sizes, larger than a small picture, and tiles just
// within the bound, are no reason to refuse a picture: each opens at its
// size.
TEST(PictureFileCheck, OrdinaryTiledPicturesOpen) {
  const auto tiles = [](std::size_t count, std::uint32_t tileWidth, std::uint32_t tileHeight) {
    return std::vector<std::string>(count, std::string(std::size_t{tileWidth} * tileHeight, '\x80'));
  };
  const struct {
    const char* what;
    int width;
    int height;
    std::uint32_t tileWidth;
    std::uint32_t tileHeight;
    std::size_t tileCount;
  } cases[] = {
      {"300 x 200 in tiles of 256 x 256", 300, 200, 256, 256, 2},
      {"1 x 1 in a tile of 16 x 16", 1, 1, 16, 16, 1},
      {"1 x 1 in a tile of 1024 x 1024", 1, 1, 1024, 1024, 1},
      {"1100 x 600 in one tile of 2048 x 1024", 1100, 600, 2048, 1024, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TemporaryPicture file(tiledTiff(false, c.width, c.height, c.tileWidth, c.tileHeight, 1,
                                          tiles(c.tileCount, c.tileWidth, c.tileHeight)),
                                ".tif");
    EXPECT_EQ(shownRefusal(file.path(), UINT64_MAX), "");
    std::string refusal;
    const cv::Mat picture = readColourPicture(file.path(), &refusal, UINT64_MAX);
    EXPECT_EQ(refusal, "");
    EXPECT_EQ(picture.cols, c.width);
    EXPECT_EQ(picture.rows, c.height);
  }
}

// A file that a decoder takes but whose size cannot be read is refused in
// the windows as in the analyses, without asking a decoder; so is a format
// OpenCV does not take, rather than decoded unchecked.
TEST(PictureFileCheck, AFileWhoseSizeIsNotReadIsRefusedBeforeAnyDecoder) {
  const std::string noSize = "in a form whose size cannot be read from its header.";
  const std::string notAnalysed = "in a format the analyses do not read.";
  const struct {
    const char* what;
    std::string bytes;
    std::string reason;
  } cases[] = {
      {"BMP claiming a header of 2 GB that ends after its sides",
       "BM" + littleEndian(26, 4) + littleEndian(0, 4) + littleEndian(26, 4) + littleEndian(0x7FFFFFF0, 4) +
           littleEndian(1, 4) + littleEndian(1, 4), noSize},
      {"BMP of a header size OpenCV does not read", "BM" + littleEndian(34, 4) + littleEndian(0, 4) + littleEndian(34, 4) +
                                                       littleEndian(20, 4) + littleEndian(2, 4) + littleEndian(2, 4) +
                                                       std::string(4, '\0'), noSize},
      {"DICOM", std::string(128, '\0') + "DICM" + std::string(64, '\0'), noSize},
      {"GIF", "GIF89a" + littleEndian(10, 2) + littleEndian(10, 2) + std::string(20, '\0'), notAnalysed},
      {"PGM without a blank after its magic number", "P520 10 255\n" + std::string(200, '\x40'), notAnalysed},
      {"text", "no picture", notAnalysed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TemporaryPicture file(c.bytes, ".picture");
    const std::string refusal = "The picture " + file.path() + " is " + c.reason;
    EXPECT_EQ(shownRefusal(file.path()), refusal);
    EXPECT_EQ(analysedRefusal(file.path()), refusal);
  }
  // A WebP, which the analyses read, is judged by the size it claims.
  const TemporaryPicture webp("RIFF" + littleEndian(100, 4) + "WEBPVP8X" + littleEndian(10, 4) + littleEndian(0, 4) +
                                  littleEndian(14999, 3) + littleEndian(14999, 3) + std::string(16, '\0'),
                              ".webp");
  EXPECT_NE(analysedRefusal(webp.path(), 1u << 30).find("15000 x 15000 pixels: a detection"),
            std::string::npos);
}

// A size told by other means, as an annotation file records it, is judged as
// the picture's header would be.
TEST(PictureFileCheck, ASizeWithoutAFileIsJudgedByTheSameLimit) {
  EXPECT_EQ(PictureFileCheck::sizeRefusal(100, 50, 100 * 50 * 4), "");
  EXPECT_EQ(PictureFileCheck::sizeRefusal(100, 50, 100 * 50 * 4 - 1),
            "100 x 50 pixels: it would take 1 MB of memory, more than the 1 MB a picture may use on this computer");
  EXPECT_NE(PictureFileCheck::sizeRefusal(2147483647, 2147483647).find("2147483647 x 2147483647 pixels"),
            std::string::npos);
}

// A detection needs several times the decoded picture: the estimate names
// its figure, and the detector's read applies it.
TEST(PictureFileCheck, ADetectionIsRefusedByItsEstimatedPeak) {
  const TemporaryPicture picture(texturedPicture(1000, 500), ".png");
  const std::uint64_t peak = 1000 * 500 * PictureFileCheck::detectionBytesPerPixel;
  EXPECT_GT(PictureFileCheck::detectionBytesPerPixel, PictureFileCheck::decodedBytesPerPixel);
  EXPECT_EQ(analysedRefusal(picture.path(), peak), "");
  EXPECT_NE(analysedRefusal(picture.path(), peak - 1), "");
  const auto megabytes = [](std::uint64_t bytes) { return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB"; };
  EXPECT_EQ(analysedRefusal(picture.path(), peak / 2),
            "The picture " + picture.path() + " is 1000 x 500 pixels: a detection on it would take about " +
                megabytes(peak) + " of memory, more than the " + megabytes(peak / 2) +
                " an analysis may use on this computer.");
  EXPECT_EQ(analysedRefusal("/nonexistent/picture.png", 1), "");
  EXPECT_FALSE(detectorReads(claimsTooMuch));
}

PictureFileCheck::Completeness completenessOf(const std::string& path) {
  return PictureFileCheck::completeness(Model::RegularFileRead(path));
}

TEST(PictureFileCheck, AJpegCutShortIsIncompleteAndTheDetectorRefusesIt) {
  using Completeness = PictureFileCheck::Completeness;
  // The larger picture's segments and markers straddle the blocks the check
  // reads.
  for (const auto& [picture, progressive] : {std::pair{texturedPicture(160, 120), false},
                                             {texturedPicture(160, 120), true},
                                             {texturedPicture(640, 480), false},
                                             {texturedPicture(640, 480), true}}) {
    const std::string whole = jpegBytes(picture, progressive);
    const std::string half = whole.substr(0, whole.size() / 2);
    const struct {
      const char* what;
      std::string bytes;
      Completeness completeness;
    } cases[] = {
        {"whole", whole, Completeness::whole},
        {"with bytes after its end", whole + std::string(100, '\0'), Completeness::whole},
        {"cut in the middle", half, Completeness::cutShort},
        // As a file written whole in advance and filled halfway.
        {"cut in the middle, zeros up to its length", half + std::string(whole.size() - half.size(), '\0'),
         Completeness::cutShort},
        {"without its end marker", whole.substr(0, whole.size() - 2), Completeness::cutShort},
        {"cut in its header", whole.substr(0, 40), Completeness::cutShort},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (progressive ? ", progressive" : ""));
      const TemporaryPicture file(c.bytes, ".jpg");
      EXPECT_EQ(completenessOf(file.path()), c.completeness);
      EXPECT_EQ(detectorReads(file.path()), c.completeness == Completeness::whole);
    }
  }
  // Other formats are complete as far as this check goes.
  const TemporaryPicture png(texturedPicture(160, 120), ".png");
  EXPECT_EQ(completenessOf(png.path()), Completeness::whole);
  EXPECT_TRUE(detectorReads(png.path()));
}

// What follows a JPEG's end is never read: the check, and the detection with
// it, read the picture, not the gigabyte behind it (sparse here, so that the
// test writes nothing of it).
TEST(PictureFileCheck, AJpegIsReadOnlyAsFarAsItsEnd) {
  const TemporaryPicture file(jpegBytes(texturedPicture(8, 8), false), ".jpg");
  std::filesystem::resize_file(file.path(), std::uintmax_t{1} << 30);
  const std::size_t before = bytesReadSoFar();
  EXPECT_EQ(completenessOf(file.path()), PictureFileCheck::Completeness::whole);
  EXPECT_TRUE(detectorReads(file.path()));
  EXPECT_LT(bytesReadSoFar() - before, std::size_t{1} << 20);
}

// An 8 x 8 JPEG without its end marker, followed by zeros: within what one
// of its scans can take, it is a JPEG cut short, shown and not analysed;
// followed by a gigabyte (sparse), its data runs on past anything its
// pixels can take, and no more than the start of that is read. Its decoder
// would read on to the file's end looking for its end, so neither use takes
// it.
TEST(PictureFileCheck, AJpegWhoseDataRunsOnPastItsPixelsIsRefusedByBothUses) {
  const std::string whole = jpegBytes(texturedPicture(8, 8), false);
  const std::string endless = whole.substr(0, whole.size() - 2);
  const std::uint64_t longestRun = PictureFileCheck::longestJpegRun(8, 8);
  ASSERT_GE(longestRun, 8u * 8 * 30) << "a scan of 8 x 8 pixels may take some 30 bytes a pixel";
  ASSERT_LT(longestRun, std::uint64_t{1} << 20);
  const TemporaryPicture followed(endless, ".jpg");
  std::filesystem::resize_file(followed.path(), endless.size() + longestRun / 2);
  EXPECT_EQ(completenessOf(followed.path()), PictureFileCheck::Completeness::cutShort);
  EXPECT_EQ(shownRefusal(followed.path()), "");
  EXPECT_EQ(analysedRefusal(followed.path()), PictureFileCheck::incompleteMessage(followed.path()));

  std::filesystem::resize_file(followed.path(), std::uintmax_t{1} << 30);
  const std::size_t before = bytesReadSoFar();
  EXPECT_EQ(completenessOf(followed.path()), PictureFileCheck::Completeness::runsOn);
  EXPECT_LT(bytesReadSoFar() - before, std::size_t{1} << 20);
  EXPECT_EQ(shownRefusal(followed.path()), PictureFileCheck::incompleteMessage(followed.path()));
  EXPECT_EQ(analysedRefusal(followed.path()), PictureFileCheck::incompleteMessage(followed.path()));
}

// Where the entropy-coded data of a baseline JPEG's one scan begins: just
// after its start-of-scan segment, found by walking the segments from the
// start-of-image marker.
std::size_t scanDataStart(const std::string& jpeg) {
  std::size_t at = 2;
  const auto byte = [&](std::size_t k) { return static_cast<std::size_t>(static_cast<unsigned char>(jpeg[k])); };
  while (at + 4 <= jpeg.size() && byte(at) == 0xFF) {
    const std::size_t marker = byte(at + 1);
    const std::size_t length = byte(at + 2) << 8 | byte(at + 3);
    at += 2 + length;
    if (marker == 0xDA) return at;
  }
  return std::string::npos;
}

// A scan may run 64 bytes a pixel, the sides rounded up to blocks of 32
// pixels: counted here in bytes, the data of a whole JPEG's scan padded with
// zeros before its end marker (which its decoder passes over) up to that
// bound is taken by both uses, one byte more is refused by both.
TEST(PictureFileCheck, AJpegScanMayRunSixtyFourBytesAPixelAndNoMore) {
  const struct {
    int width, height;
    std::size_t longestRun;
  } cases[] = {
      {32, 32, 32 * 32 * 64},
      {8, 8, 32 * 32 * 64},
      {40, 24, 64 * 32 * 64},
  };
  for (const auto& c : cases) {
    const std::string whole = jpegBytes(texturedPicture(c.width, c.height), false);
    const std::size_t dataStart = scanDataStart(whole);
    ASSERT_NE(dataStart, std::string::npos);
    const std::size_t endMarker = whole.size() - 2;
    ASSERT_EQ(whole.substr(endMarker), "\xFF\xD9");
    const std::size_t dataBytes = endMarker - dataStart;
    ASSERT_LT(dataBytes, c.longestRun) << "fixture: the scan's own data fits the bound";
    for (const std::size_t run : {c.longestRun, c.longestRun + 1}) {
      SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", a scan of " + std::to_string(run) +
                   " bytes");
      const TemporaryPicture file(whole.substr(0, endMarker) + std::string(run - dataBytes, '\0') + "\xFF\xD9", ".jpg");
      const std::string refusal = run > c.longestRun ? PictureFileCheck::incompleteMessage(file.path()) : "";
      EXPECT_EQ(shownRefusal(file.path()), refusal);
      EXPECT_EQ(analysedRefusal(file.path()), refusal);
    }
  }
}

// A side longer than the analyses' reader takes refuses the picture however
// little memory it needs: a one-pixel-wide strip whose height is one beyond
// the bound is refused by its header, and a detection on it ends with the
// message instead of the reader's exception.
TEST(PictureFileCheck, ASideLongerThanTheLargestRefusesThePicture) {
  const int side = PictureFileCheck::largestSide;
  const auto strip = [](int width, int height) {
    const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    return header + std::string(3 * static_cast<std::size_t>(width) * height, '\x80');
  };
  const TemporaryPicture longest(strip(1, side), ".ppm");
  const TemporaryPicture tooTall(strip(1, side + 1), ".ppm");
  const TemporaryPicture tooWide(strip(side + 1, 1), ".ppm");
  EXPECT_EQ(shownRefusal(longest.path()), "");
  EXPECT_EQ(analysedRefusal(longest.path()), "");
  const std::string tall = std::to_string(side + 1);
  EXPECT_EQ(shownRefusal(tooTall.path()),
            "The picture " + tooTall.path() + " is 1 x " + tall + " pixels: its sides may be at most " +
                std::to_string(side) + " pixels long.");
  EXPECT_NE(shownRefusal(tooWide.path()).find(tall + " x 1 pixels: its sides"), std::string::npos);
  testing::internal::CaptureStdout();
  std::string refusal;
  EXPECT_NO_THROW(EXPECT_TRUE(readColourPicture(tooTall.path(), &refusal).empty()));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(refusal, shownRefusal(tooTall.path()));
  // The same bound holds for a size told without a file, as an annotation
  // file records it, whatever memory it would take.
  EXPECT_EQ(PictureFileCheck::sizeRefusal(side, 1), "");
  EXPECT_EQ(PictureFileCheck::sizeRefusal(1, 1579000000, UINT64_MAX),
            "1 x 1579000000 pixels: its sides may be at most " + std::to_string(side) + " pixels long");
}

// OpenCV decodes at most 2^30 pixels, whatever the memory: a grey PNG of
// 33000 x 33000, which would take 4 GB at 4 bytes a pixel, is refused by its
// header in both uses for its pixels, ahead of its memory and of its file
// cut short after its header, and so is that size told without a file.
TEST(PictureFileCheck, MorePixelsThanOpenCvDecodesRefuseThePicture) {
  const auto pngHeader = [](int width, int height) {
    return std::string("\x89PNG\r\n\x1a\n", 8) + bigEndian(13, 4) + "IHDR" + bigEndian(width, 4) +
           bigEndian(height, 4) + std::string("\x08\0\0\0\0", 5) + std::string(4, '\0');
  };
  const TemporaryPicture file(pngHeader(33000, 33000), ".png");
  const std::string refusal = "33000 x 33000 pixels: it may have at most 1073741824 pixels";
  EXPECT_EQ(PictureFileCheck::largestPixelCount, std::uint64_t{1} << 30);
  EXPECT_EQ(shownRefusal(file.path(), UINT64_MAX), "The picture " + file.path() + " is " + refusal + ".");
  EXPECT_EQ(analysedRefusal(file.path()), "The picture " + file.path() + " is " + refusal + ".");
  EXPECT_EQ(PictureFileCheck::sizeRefusal(33000, 33000, UINT64_MAX), refusal);
  EXPECT_EQ(PictureFileCheck::detectionRefusal(file.path(), 33000, 33000, UINT64_MAX),
            "The picture " + file.path() + " is " + refusal + ".");
  EXPECT_EQ(PictureFileCheck::sizeRefusal(32768, 32768, UINT64_MAX), "");
  EXPECT_NE(PictureFileCheck::sizeRefusal(32768, 32769, UINT64_MAX), "");
}

TEST(PictureFileCheck, TheDetectorRefusesAPictureTooLargeForMemory) {
  testing::internal::CaptureStdout();
  EXPECT_FALSE(detectorReads(claimsTooMuch));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("60000 x 60000"), std::string::npos);
}

}  // namespace
