// An analysis reads its picture as a file from anyone: a pipe, a folder or a
// device is refused before anything reads it, and the picture is decoded
// from the very file that was opened and judged, nothing of it copied, so
// that whatever follows the picture in its file is neither held nor read.
// Pictures of samples deeper than 8 bits open with their content in 8-bit
// colour, in the windows and the analyses alike.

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
#include "FileSizeLimit.h"
#include "OpenedPicture.h"
#include "PictureFileCheck.h"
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

std::string encoded(const cv::Mat& picture, const std::string& extension) {
  std::vector<unsigned char> bytes;
  cv::imencode(extension, picture, bytes);
  return std::string(bytes.begin(), bytes.end());
}

std::string pngBytes(const cv::Mat& picture) { return encoded(picture, ".png"); }

bool samePixels(const cv::Mat& a, const cv::Mat& b) {
  return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

// A 10 x 10 PNG replaced once it is opened, for either use. Renamed over by
// a 300 x 200 one, it is decoded all the same from the file opened, in the
// order of the use, red-green-blue for display and blue-green-red, as OpenCV
// writes them, for an analysis. Written over in place, it is judged as it
// now is, and refused for the size its header now tells.
TEST(PictureDecode, APictureIsDecodedFromTheFileItsChecksOpened) {
  const cv::Mat small = randomPicture(10, 10, 1);
  cv::Mat smallRgb;
  cv::cvtColor(small, smallRgb, cv::COLOR_BGR2RGB);
  const std::string large = pngBytes(randomPicture(300, 200, 2));
  // Room for the small picture in either use, not for the large one.
  const std::uint64_t limit = 100 * 100 * PictureFileCheck::decodedBytesPerPixel;
  using UseAndPixels = std::pair<ColourPictureRead::Use, cv::Mat>;
  for (const auto& [use, pixels] : {UseAndPixels{ColourPictureRead::Use::display, smallRgb},
                                    UseAndPixels{ColourPictureRead::Use::analysis, small}}) {
    const TemporaryPicture renamed(pngBytes(small), ".png"), replacement(large, ".png");
    const OpenedPicture renamedOver(renamed.path());
    fs::rename(replacement.path(), renamed.path());
    ColourPictureRead read(renamedOver, use, limit);
    EXPECT_EQ(read.refusal(), "");
    EXPECT_TRUE(samePixels(read.picture(), pixels));

    const TemporaryPicture written(pngBytes(small), ".png");
    const OpenedPicture writtenOver(written.path());
    std::ofstream(written.path(), std::ios::binary | std::ios::trunc) << large;
    ColourPictureRead overwritten(writtenOver, use, limit);
    EXPECT_NE(overwritten.refusal().find("300 x 200 pixels"), std::string::npos) << overwritten.refusal();
    EXPECT_TRUE(overwritten.picture().empty());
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

// Sets the peak of this process's resident memory to its present size.
void resetResidentPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A 1 x 1 picture followed by 2 GB (sparse, so that the test writes nothing
// of them), in the formats whose end a check or its decoder looks for, and
// in some that tell where their pixels lie: either use opens it, or refuses
// it, from its first bytes. Nothing of the tail is written into memory (the
// files of this process and its decoder may not grow beyond 64 MB here),
// held, or read.
TEST(PictureDecode, ALongTailAfterAPictureIsNeitherCopiedNorRead) {
  const cv::Mat pixel = randomPicture(1, 1, 5);
  const std::string png = encoded(pixel, ".png"), jpeg = encoded(pixel, ".jpg");
  enum class Outcome { opened, noPicture, incomplete };
  const struct {
    const char* what;
    std::string bytes;
    Outcome outcome;
  } cases[] = {
      {"PNG", png, Outcome::opened},
      // Its decoder reads the tail's first bytes as the next chunk, and
      // refuses them.
      {"PNG without its end chunk", png.substr(0, png.size() - 12), Outcome::noPicture},
      {"PPM", encoded(pixel, ".ppm"), Outcome::opened},
      {"JPEG", jpeg, Outcome::opened},
      // Its data runs on, past all that its one pixel can take.
      {"JPEG without its end marker", jpeg.substr(0, jpeg.size() - 2), Outcome::incomplete},
      {"BMP", encoded(pixel, ".bmp"), Outcome::opened},
      {"TIFF", encoded(pixel, ".tif"), Outcome::opened},
      // OpenCV decodes no WebP file longer than 64 MB.
      {"WebP", encoded(pixel, ".webp"), Outcome::noPicture},
  };
  for (const auto& c : cases) {
    const TemporaryPicture file(c.bytes, ".picture");
    fs::resize_file(file.path(), std::uintmax_t{2} << 30);
    const FileSizeLimit filesWithinMemory(64 << 20);
    for (const ColourPictureRead::Use use : {ColourPictureRead::Use::display, ColourPictureRead::Use::analysis}) {
      SCOPED_TRACE(std::string(c.what) + (use == ColourPictureRead::Use::display ? ", shown" : ", analysed"));
      const std::size_t readBefore = bytesReadSoFar();
      const std::size_t residentBefore = processFigure("/proc/self/status", "VmRSS:");
      resetResidentPeak();
      ColourPictureRead read(file.path(), use, PictureFileCheck::defaultDecodedLimit());
      EXPECT_LT(processFigure("/proc/self/status", "VmHWM:") - residentBefore, 64u << 10);  // in kB
      EXPECT_LT(bytesReadSoFar() - readBefore, std::size_t{16} << 20);
      EXPECT_EQ(read.failure(), c.outcome == Outcome::noPicture ? "the decoder finds no picture in it" : "");
      EXPECT_EQ(read.refusal(), c.outcome == Outcome::incomplete ? PictureFileCheck::incompleteMessage(file.path())
                                                                 : "");
      EXPECT_EQ(read.picture().size(), c.outcome == Outcome::opened ? cv::Size(1, 1) : cv::Size());
    }
  }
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
