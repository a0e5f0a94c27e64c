// An analysis reads its picture as a file from anyone: a pipe, a folder or a
// device is refused before anything reads it, a file longer than the memory
// a picture may use is not copied, the picture is decoded from the copy of
// its bytes that was judged, which nobody can change. Pictures of samples
// deeper than 8 bits open with their content in 8-bit colour, in the
// windows and the analyses alike.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "ColourPictureRead.h"
#include "EndsWithin.h"
#include "PictureFileCheck.h"
#include "PictureSnapshot.h"
#include "ProcessFigure.h"
#include "TemporaryPicture.h"
#include "WatchedPipe.h"
#include "imageConversor.h"
#include "regionDetectorEdges.h"

namespace fs = std::filesystem;

namespace {

// The memory an analysis may use for a picture of at most `pixels` pixels.
std::uint64_t limitForPixels(std::uint64_t pixels) { return pixels * PictureFileCheck::detectionBytesPerPixel; }

// The process's peak and present size, in kB.
std::size_t peakSize() { return processFigure("/proc/self/status", "VmPeak:"); }
std::size_t presentSize() { return processFigure("/proc/self/status", "VmSize:"); }

// Pictures whose header claims 20000 x 20000 pixels with no pixel data: a
// PAM header, and a TIFF telling its size twice (the decoder keeps the
// first). The header check refuses both at that size before the decoder
// would reserve 1.2 GB and find no pixels.
TEST(PictureDecode, TheAnalysisJudgesTheSizeTheDecoderReadsBeforeItReservesThePixels) {
  const TemporaryPicture pam("P7\nWIDTH 20000\nHEIGHT 20000\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n", ".pam");
  const std::uint64_t limit = limitForPixels(1000 * 1000);
  for (const std::string& file :
       {pam.path(), std::string(UNTRUSTED_PICTURES) + "/two-sizes-20000x20000-then-1x1.tif"}) {
    SCOPED_TRACE(file);
    const std::size_t sizeBefore = presentSize();
    ASSERT_LT(peakSize() - sizeBefore, 600u << 10) << "fixture: a peak this high would hide a reservation";
    std::string refusal;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(readColourPicture(file, &refusal, limit).empty());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(refusal, PictureFileCheck::detectionRefusal(file, 20000, 20000, limit));
    EXPECT_LT(peakSize() - sizeBefore, 600u << 10);
  }
}

TEST(PictureDecode, APictureThatIsNotARegularFileIsRefusedBeforeAnythingReadsIt) {
  const fs::path folder = fs::temp_directory_path() / ("picture-decode-" + std::to_string(getpid()));
  fs::create_directories(folder / "folder.png");
  {
    const WatchedPipe pipe(folder / "pipe.png");
    for (const fs::path& file : {pipe.path(), folder / "folder.png", fs::path("/dev/zero")}) {
      EXPECT_TRUE(endsWithin(20, [&file] {
        const std::string refused = PictureFileCheck::notRegularMessage(file.string());
        std::string refusal;
        testing::internal::CaptureStdout();
        if (!readColourPicture(file.string(), &refusal).empty() || refusal != refused) _exit(1);
        regionDetectorEdges detector;
        try {
          detector.setFilename(file.string());
          _exit(2);
        } catch (int) {
          if (detector.getReadRefusal() != refused) _exit(3);
        }
      })) << file;
    }
    EXPECT_EQ(pipe.readersLetGo(), 0);
  }
  fs::remove_all(folder);
}

// A random picture of `width` x `height` pixels, `seed` telling it apart.
cv::Mat randomPicture(int width, int height, int seed) {
  cv::Mat picture(height, width, CV_8UC3);
  cv::RNG(seed).fill(picture, cv::RNG::UNIFORM, 0, 256);
  return picture;
}

std::string pngBytes(const cv::Mat& picture) {
  std::vector<unsigned char> bytes;
  cv::imencode(".png", picture, bytes);
  return std::string(bytes.begin(), bytes.end());
}

bool samePixels(const cv::Mat& a, const cv::Mat& b) {
  return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

// A 10 x 10 PNG overwritten in place by a 300 x 200 one once its snapshot is
// taken, for either use: the decoder reads the bytes that were judged, and
// gives them in the order of the use, red-green-blue for display and
// blue-green-red, as OpenCV writes them, for an analysis.
TEST(PictureDecode, APictureIsDecodedFromTheVeryBytesItsChecksJudged) {
  const cv::Mat small = randomPicture(10, 10, 1);
  cv::Mat smallRgb;
  cv::cvtColor(small, smallRgb, cv::COLOR_BGR2RGB);
  using UseAndPixels = std::pair<ColourPictureRead::Use, cv::Mat>;
  for (const auto& [use, pixels] : {UseAndPixels{ColourPictureRead::Use::display, smallRgb},
                                    UseAndPixels{ColourPictureRead::Use::analysis, small}}) {
    const TemporaryPicture file(pngBytes(small), ".png");
    const PictureSnapshot snapshot(file.path(), PictureFileCheck::defaultDecodedLimit());
    std::ofstream(file.path(), std::ios::binary | std::ios::trunc) << pngBytes(randomPicture(300, 200, 2));
    ColourPictureRead read(snapshot, use, PictureFileCheck::defaultDecodedLimit());
    EXPECT_EQ(read.refusal(), "");
    EXPECT_TRUE(samePixels(read.picture(), pixels));
  }
}

// A header that another reading would tell larger is judged at the size
// OpenCV reads and decodes: a PGM whose comment ends at a carriage return
// and whose next number ends at a zero byte is 1 x 1 with its two bytes of
// pixels, and opens within a megabyte, which 4000 x 4000 pixels would not.
TEST(PictureDecode, APictureIsJudgedAtTheSizeItsDecoderReadsInItsHeader) {
  const TemporaryPicture file(std::string("P5\n#\r1 1\n4000\0 4000\n255\n", 23) + std::string(2, '\x80'), ".pgm");
  for (const ColourPictureRead::Use use : {ColourPictureRead::Use::display, ColourPictureRead::Use::analysis}) {
    ColourPictureRead read(file.path(), use, std::uint64_t{1} << 20);
    EXPECT_EQ(read.refusal(), "");
    EXPECT_EQ(read.picture().cols, 1);
    EXPECT_EQ(read.picture().rows, 1);
  }
}

// The copy cannot be changed by anyone, through any name: it cannot be
// written, grown or shrunk.
TEST(PictureDecode, TheCopyOfAPictureCannotBeChanged) {
  const std::string png = pngBytes(randomPicture(10, 10, 4));
  const TemporaryPicture file(png, ".png");
  const PictureSnapshot snapshot(file.path(), PictureFileCheck::defaultDecodedLimit());
  ASSERT_NE(snapshot.copy(), nullptr) << snapshot.failure();
  const int writer = open(snapshot.name().c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  EXPECT_EQ(pwrite(writer, "x", 1, 0), -1);
  EXPECT_EQ(pwrite(writer, "x", 1, static_cast<off_t>(png.size())), -1);
  EXPECT_NE(ftruncate(writer, 1), 0);
  EXPECT_NE(ftruncate(writer, 1 << 20), 0);
  close(writer);
  std::string copied(png.size() + 1, '\0');
  EXPECT_EQ(snapshot.copy()->readAt(0, copied.data(), copied.size()), png.size());
  EXPECT_EQ(copied.substr(0, png.size()), png);
}

// A file longer than the memory a picture may use is refused before it is
// copied, though its header claims a picture within it (a BMP does not tell
// where its file ends).
TEST(PictureDecode, AFileLongerThanAPictureMayUseIsRefusedBeforeItIsCopied) {
  const std::uint64_t limit = 1000;
  std::vector<unsigned char> bmp;
  cv::imencode(".bmp", randomPicture(10, 10, 3), bmp);
  ASSERT_LT(bmp.size(), limit) << "fixture: the picture alone is within the limit";
  const TemporaryPicture file(std::string(bmp.begin(), bmp.end()) + std::string(limit, '\0'), ".bmp");
  const PictureSnapshot snapshot(file.path(), limit);
  EXPECT_EQ(snapshot.copy(), nullptr);
  EXPECT_EQ(snapshot.refusal(), PictureFileCheck::lengthRefusal(file.path(), bmp.size() + limit, limit));
  EXPECT_NE(snapshot.refusal(), "");
}

// A PNG's copy ends with its end chunk, its chunks passed over by their
// lengths: of a 1 x 1 PNG followed by 3 GB (sparse, so that the test writes
// nothing of them), only the PNG is read and copied, and it opens as 1 x 1.
TEST(PictureDecode, APngIsCopiedOnlyAsFarAsItsEnd) {
  const std::string png = pngBytes(randomPicture(1, 1, 5));
  const TemporaryPicture file(png, ".png");
  fs::resize_file(file.path(), std::uintmax_t{3} << 30);
  const std::size_t before = bytesReadSoFar();
  const PictureSnapshot snapshot(file.path(), PictureFileCheck::defaultDecodedLimit());
  EXPECT_LT(bytesReadSoFar() - before, std::size_t{1} << 20);
  ASSERT_NE(snapshot.copy(), nullptr) << snapshot.refusal() << snapshot.failure();
  EXPECT_EQ(snapshot.copy()->size(), png.size());
  ColourPictureRead read(snapshot, ColourPictureRead::Use::display, PictureFileCheck::defaultDecodedLimit());
  EXPECT_EQ(read.refusal(), "");
  EXPECT_EQ(read.picture().cols, 1);
  EXPECT_EQ(read.picture().rows, 1);
}

// A PNG whose end chunk never comes, or comes only beyond the memory a
// picture may use, is every byte of its file, as any file whose end is not
// told: copied whole within the limit, refused for its length beyond it,
// and looked through no further than the limit.
TEST(PictureDecode, APngWithoutItsEndWithinTheLimitCountsAsItsWholeFile) {
  const std::uint64_t limit = 10000;
  const std::string png = pngBytes(randomPicture(10, 10, 6));
  const std::string endless = png.substr(0, png.size() - 12);  // without its end chunk
  // A chunk whose length passes the limit, its end chunk after it.
  const std::string beyond = endless + std::string("\0\x10\0\0tEXt", 8) + std::string(std::size_t{1} << 20, 'a') +
                             std::string(4, '\0') + png.substr(png.size() - 12);
  const struct {
    const char* what;
    std::string bytes;
    std::uint64_t fileBytes;  // with its sparse tail
    bool copied;
  } cases[] = {
      {"PNG without its end chunk", endless, endless.size(), true},
      {"PNG without its end chunk, 1 GB after it", endless, std::uint64_t{1} << 30, false},
      {"PNG whose end chunk follows a chunk longer than the limit", beyond, beyond.size(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TemporaryPicture file(c.bytes, ".png");
    fs::resize_file(file.path(), c.fileBytes);
    const std::size_t before = bytesReadSoFar();
    const PictureSnapshot snapshot(file.path(), limit);
    EXPECT_LT(bytesReadSoFar() - before, std::size_t{1} << 20);
    if (c.copied) {
      ASSERT_NE(snapshot.copy(), nullptr) << snapshot.refusal() << snapshot.failure();
      EXPECT_EQ(snapshot.copy()->size(), c.fileBytes);
    } else {
      EXPECT_EQ(snapshot.copy(), nullptr);
      EXPECT_EQ(snapshot.refusal(), PictureFileCheck::lengthRefusal(file.path(), c.fileBytes, limit));
    }
  }
}

// A JPEG whose end lies beyond the memory a picture may use is refused for
// its length once that much of it is looked through: of a 1 GB JPEG that
// never ends, no more than its start is read.
TEST(PictureDecode, AJpegEndingBeyondTheLimitIsLookedThroughNoFurther) {
  const std::uint64_t limit = 1000;
  // A start marker and a comment segment, then entropy-coded zeros.
  const TemporaryPicture file(std::string("\xFF\xD8\xFF\xFE\x00\x04" "ab", 8), ".jpg");
  // Sparse, so that the test writes nothing of its gigabyte.
  std::filesystem::resize_file(file.path(), std::uintmax_t{1} << 30);
  const std::size_t before = bytesReadSoFar();
  const PictureSnapshot snapshot(file.path(), limit);
  EXPECT_LT(bytesReadSoFar() - before, std::size_t{1} << 20);
  EXPECT_EQ(snapshot.copy(), nullptr);
  EXPECT_EQ(snapshot.refusal(), PictureFileCheck::lengthRefusal(file.path(), std::uint64_t{1} << 30, limit));
}

// One row of samples of `type`, `values` in order, grey or, for three
// channels, each pixel one value for blue, green and red.
cv::Mat sampleRow(int type, std::vector<double> values) {
  cv::Mat row;
  cv::Mat(1, static_cast<int>(values.size()), CV_64F, values.data()).reshape(CV_MAT_CN(type)).convertTo(row, type);
  return row;
}

// The grey 8-bit row of `values` as an analysis reads it, blue-green-red.
cv::Mat greyRow(const std::vector<double>& values) {
  cv::Mat colour;
  cv::cvtColor(sampleRow(CV_8UC1, values), colour, cv::COLOR_GRAY2BGR);
  return colour;
}

// The picture a read for `use` gives, which nothing refuses.
cv::Mat readFor(const std::string& path, ColourPictureRead::Use use) {
  ColourPictureRead read(path, use, PictureFileCheck::defaultDecodedLimit());
  EXPECT_EQ(read.refusal(), "");
  EXPECT_EQ(read.failure(), "");
  return read.picture().clone();
}

// Floats, 32-bit integers and 16-bit samples, as image analysis software
// and cameras save them, open with their content in 8-bit colour, in the
// windows (red-green-blue) and the analyses (blue-green-red) alike: floats
// within 0..1 as 0..255, other floats and 32-bit integers from their least
// finite value to their greatest (NaN at the least, infinities clamped),
// 16-bit samples by their top byte, as before. Grey and colour pictures of
// 8 bits open as before, a grey Sun raster too.
TEST(PictureDecode, PicturesOfDeeperSamplesOpenWithTheirContent) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  const cv::Mat fifths = greyRow({0, 51, 153, 255});
  const struct {
    const char* what;
    cv::Mat written;
    const char* extension;
    cv::Mat analysed;
  } cases[] = {
      {"PFM of colours within 0..1: red, green, blue, a grey",
       sampleRow(CV_32FC3, {0, 0, 1, 0, 1, 0, 1, 0, 0, 0.2, 0.2, 0.2}), ".pfm",
       sampleRow(CV_8UC3, {0, 0, 255, 0, 255, 0, 255, 0, 0, 51, 51, 51})},
      {"float grey TIFF within 0..1", sampleRow(CV_32FC1, {0, 0.2, 0.6, 1}), ".tif", fifths},
      {"float grey TIFF of 0..4000", sampleRow(CV_32FC1, {0, 800, 2400, 4000}), ".tif", fifths},
      {"float grey TIFF of -2..2", sampleRow(CV_32FC1, {-2, -1.2, 0.4, 2}), ".tif", fifths},
      {"double grey TIFF within 0..1", sampleRow(CV_64FC1, {0, 0.2, 0.6, 1}), ".tif", fifths},
      {"32-bit integer grey TIFF", sampleRow(CV_32SC1, {-1000, -200, 1400, 3000}), ".tif", fifths},
      {"float grey TIFF within 0..1 with NaN and infinities", sampleRow(CV_32FC1, {nan, -infinity, 0.2, 0.6, infinity}),
       ".tif", greyRow({0, 0, 51, 153, 255})},
      {"float grey TIFF of 100..300 with NaN and infinities",
       sampleRow(CV_32FC1, {nan, -infinity, 100, 140, 220, 300, infinity}), ".tif",
       greyRow({0, 0, 0, 51, 153, 255, 255})},
      {"16-bit grey PNG", sampleRow(CV_16UC1, {0, 0x33FF, 0x9900, 0xFFFF}), ".png", fifths},
      {"16-bit grey TIFF", sampleRow(CV_16UC1, {0, 0x33FF, 0x9900, 0xFFFF}), ".tif", fifths},
      {"16-bit colour PNG", sampleRow(CV_16UC3, {0x00FF, 0x33FF, 0x9900, 0xFFFF, 0, 0x3300}), ".png",
       sampleRow(CV_8UC3, {0, 51, 153, 255, 0, 51})},
      {"signed 16-bit grey TIFF, by its bits", sampleRow(CV_16SC1, {0, 0x3300, -0x6700, -1}), ".tif", fifths},
      {"8-bit grey PNG", sampleRow(CV_8UC1, {0, 51, 153, 255}), ".png", fifths},
      {"8-bit grey Sun raster", sampleRow(CV_8UC1, {0, 51, 153, 255}), ".ras", fifths},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TemporaryPicture file(c.written, c.extension);
    cv::Mat shown;
    cv::cvtColor(c.analysed, shown, cv::COLOR_BGR2RGB);
    EXPECT_TRUE(samePixels(readFor(file.path(), ColourPictureRead::Use::analysis), c.analysed));
    EXPECT_TRUE(samePixels(readFor(file.path(), ColourPictureRead::Use::display), shown));
  }
}

// The range of a picture's samples is that of the whole picture, though it
// is converted a block of rows at a time: a float picture of three
// megapixels whose greatest value lies in its last row only.
TEST(PictureDecode, TheRangeOfAPictureIsThatOfAllItsRows) {
  cv::Mat written(1500, 2000, CV_32FC1, cv::Scalar(100));
  written.row(0).setTo(0);
  written.row(written.rows - 1).setTo(300);
  cv::Mat analysed(written.size(), CV_8UC3, cv::Scalar::all(85));
  analysed.row(0).setTo(cv::Scalar::all(0));
  analysed.row(analysed.rows - 1).setTo(cv::Scalar::all(255));
  const TemporaryPicture file(written, ".tif");
  EXPECT_TRUE(samePixels(readFor(file.path(), ColourPictureRead::Use::analysis), analysed));
}

}  // namespace
