// The windows read a picture as the analyses read it: a pipe, a folder or a
// device is refused before anything reads it, so is a file in a format the
// analyses do not read, the size the decoder itself reads is judged before it
// reserves the pixels, and every picture opens with the analyses' pixels, in
// the colours the toolkit's own reading of the file gives.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "PictureFileCheck.h"
#include "PictureRead.h"
#include "ProcessFigure.h"
#include "WatchedPipe.h"
#include "imageConversor.h"

namespace fs = std::filesystem;

namespace {

class PictureReadTest : public ::testing::Test {
 protected:
  PictureReadTest() : folder(fs::temp_directory_path() / ("picture-read-" + std::to_string(getpid()))) {
    fs::create_directories(folder);
  }
  ~PictureReadTest() override { fs::remove_all(folder); }

  fs::path write(const std::string& name, const std::string& bytes) const {
    const fs::path file = folder / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }

  fs::path folder;
};

// The bytes of a literal, its zeros included.
template <std::size_t N>
std::string binary(const char (&text)[N]) {
  return std::string(text, N - 1);
}

std::string encoded(const std::string& extension, const std::vector<int>& options = {}, int type = CV_8UC3) {
  cv::Mat picture(37, 53, type);
  cv::RNG(11).fill(picture, cv::RNG::UNIFORM, 0, 256);
  if (CV_MAT_DEPTH(type) == CV_32F) picture /= 255;
  std::vector<unsigned char> bytes;
  cv::imencode(extension, picture, bytes, options);
  return std::string(bytes.begin(), bytes.end());
}

// The bytes of every row of a picture, red, green and blue, without any
// alpha.
std::vector<unsigned char> colourBytes(const Glib::RefPtr<Gdk::Pixbuf>& picture) {
  std::vector<unsigned char> bytes;
  for (int row = 0; row < picture->get_height(); ++row) {
    const guint8* pixel = picture->get_pixels() + row * picture->get_rowstride();
    for (int column = 0; column < picture->get_width(); ++column, pixel += picture->get_n_channels())
      bytes.insert(bytes.end(), pixel, pixel + 3);
  }
  return bytes;
}

// The same for a matrix as the analyses read it, blue-green-red.
std::vector<unsigned char> colourBytes(const cv::Mat& bgr) {
  cv::Mat rgb;
  cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
  return std::vector<unsigned char>(rgb.datastart, rgb.dataend);
}

TEST_F(PictureReadTest, APictureThatIsNotARegularFileIsRefusedBeforeAnythingReadsIt) {
  fs::create_directory(folder / "folder.png");
  const WatchedPipe pipe(folder / "pipe.png");
  for (const fs::path& file : {pipe.path(), folder / "folder.png", fs::path("/dev/zero")}) {
    const PictureRead read(file.string());
    EXPECT_FALSE(read.picture()) << file;
    EXPECT_EQ(read.refusal(), PictureFileCheck::notRegularMessage(file.string()));
    EXPECT_EQ(read.failure(), read.refusal());
    EXPECT_EQ(read.message(), read.refusal());
  }
  EXPECT_EQ(pipe.readersLetGo(), 0);
}

// A TIFF telling its size twice: the decoder keeps the first and would
// reserve 20000 x 20000 pixels (1.6 GB) before finding that no pixel data
// follows; the window refuses it at that size before.
TEST_F(PictureReadTest, TheSizeTheDecoderReadsIsJudgedBeforeItReservesThePixels) {
  const std::string file = std::string(UNTRUSTED_PICTURES) + "/two-sizes-20000x20000-then-1x1.tif";
  const std::uint64_t limit = 1000 * 1000 * PictureFileCheck::decodedBytesPerPixel;
  const auto figure = [](const char* field) { return processFigure("/proc/self/status", field); };
  const std::size_t sizeBefore = figure("VmSize:");
  ASSERT_LT(figure("VmPeak:") - sizeBefore, 800u << 10) << "fixture: a peak this high would hide a reservation";
  const PictureRead read(file, limit);
  EXPECT_FALSE(read.picture());
  EXPECT_EQ(read.refusal(), PictureFileCheck::sizeRefusal(file, 20000, 20000, limit));
  EXPECT_LT(figure("VmPeak:") - sizeBefore, 800u << 10);
}

// Pictures in each format the analyses read open in the windows with the
// very pixels the analyses read, 8-bit colour (a grey picture of floats
// too) without alpha (an alpha channel is not read: the colours stored
// under it show). Where the toolkit
// reads the format too, its own reading of the file gives the same colours.
TEST_F(PictureReadTest, EveryPictureTheAnalysesReadOpensWithTheirPixels) {
  const struct {
    const char* name;
    std::string bytes;
    bool toolkitReads;
  } cases[] = {
      {"a.png", encoded(".png"), true},
      {"alpha.png", encoded(".png", {}, CV_8UC4), true},
      {"sixteen-bits.png", encoded(".png", {}, CV_16UC3), true},
      {"a.jpg", encoded(".jpg"), true},
      {"progressive.jpg", encoded(".jpg", {cv::IMWRITE_JPEG_PROGRESSIVE, 1}), true},
      {"a.bmp", encoded(".bmp"), true},
      {"a.tif", encoded(".tif"), true},
      {"a.ppm", encoded(".ppm"), true},
      {"a.pgm", encoded(".pgm", {}, CV_8UC1), true},
      {"text.pgm", "P2\n2 2\n255\n0 64 128 255\n", true},
      {"a.pam", encoded(".pam"), false},
      {"a.webp", encoded(".webp"), false},
      {"a.ras", encoded(".ras"), false},
      {"a.jp2", encoded(".jp2"), false},
      {"a.hdr", encoded(".hdr", {}, CV_32FC3), false},
      // Grey floats, little-endian, the bottom row first: black, white;
      // a quarter, a half.
      {"grey.pfm", binary("Pf\n2 2\n-1.0\n\0\0\0\0\0\0\x80\x3f\0\0\x80\x3e\0\0\0\x3f"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = write(c.name, c.bytes);
    std::string analysisRefusal;
    testing::internal::CaptureStdout();
    const cv::Mat analysed = readColourPicture(file.string(), &analysisRefusal);
    testing::internal::GetCapturedStdout();
    ASSERT_FALSE(analysed.empty()) << "fixture: the analyses read the picture: " << analysisRefusal;
    EXPECT_EQ(analysed.type(), CV_8UC3);
    const PictureRead read(file.string());
    ASSERT_TRUE(read.picture()) << read.failure();
    EXPECT_EQ(read.failure(), "");
    EXPECT_EQ(read.message(), "");
    EXPECT_EQ(read.picture()->get_n_channels(), 3);
    EXPECT_FALSE(read.picture()->get_has_alpha());
    EXPECT_EQ(read.picture()->get_width(), analysed.cols);
    EXPECT_EQ(read.picture()->get_height(), analysed.rows);
    EXPECT_TRUE(colourBytes(read.picture()) == colourBytes(analysed));
    if (c.toolkitReads) {
      EXPECT_TRUE(colourBytes(read.picture()) == colourBytes(Gdk::Pixbuf::create_from_file(file.string())));
    }
  }
}

// A JPEG cut short opens grey where its data ends, as the toolkit showed it
// (the analyses refuse it); any other picture cut short does not open, and
// is logged as the decoder's failure, as a missing file is as the file's;
// the user reads that the picture cannot be read, and why.
TEST_F(PictureReadTest, APictureCutShortOpensAsTheToolkitShowedIt) {
  const std::string png = encoded(".png"), jpeg = encoded(".jpg"),
                    progressive = encoded(".jpg", {cv::IMWRITE_JPEG_PROGRESSIVE, 1}), ppm = encoded(".ppm");
  for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"cut.jpg", jpeg.substr(0, jpeg.size() / 2)},
                                    {"cut-progressive.jpg", progressive.substr(0, progressive.size() / 2)}}) {
    SCOPED_TRACE(name);
    const fs::path file = write(name, bytes);
    const PictureRead read(file.string());
    ASSERT_TRUE(read.picture()) << read.failure();
    EXPECT_TRUE(colourBytes(read.picture()) == colourBytes(Gdk::Pixbuf::create_from_file(file.string())));
  }
  for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"cut.png", png.substr(0, png.size() / 2)},
                                    {"cut.ppm", ppm.substr(0, ppm.size() / 2)}}) {
    SCOPED_TRACE(name);
    const fs::path file = write(name, bytes);
    const PictureRead read(file.string());
    EXPECT_FALSE(read.picture());
    EXPECT_EQ(read.refusal(), "");
    EXPECT_EQ(read.failure().rfind("DecoderError: ", 0), 0u) << read.failure();
    EXPECT_EQ(read.message(), "The picture " + file.string() + " cannot be read: the decoder finds no picture in it.");
  }
  const std::string missingFile = (folder / "missing.png").string();
  const PictureRead missing(missingFile);
  EXPECT_FALSE(missing.picture());
  EXPECT_EQ(missing.failure().rfind("FileError: ", 0), 0u) << missing.failure();
  EXPECT_EQ(missing.message(), "The picture " + missingFile + " cannot be read: the file does not exist.");
}

// Files the analyses cannot read are refused as such at once, whatever they
// claim: with a limit of 100 x 100 pixels, a GIF whose screen is 30000 x
// 30000 around a 1 x 1 frame, SVG pictures of 30000 x 30000 and of 15000 x
// 15000 under a blur, icons, and pictures whose format only their name
// tells. Nothing decodes them, and of a 1 GB icon no more than its start is
// read.
TEST_F(PictureReadTest, AFileInAFormatTheAnalysesDoNotReadIsRefusedBeforeAnyDecoderSeesIt) {
  const std::uint64_t limit = 100 * 100 * PictureFileCheck::decodedBytesPerPixel;
  const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30000\" height=\"30000\"><rect "
                          "width=\"1\" height=\"1\"/></svg>\n";
  const std::string blurredSvg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"15000\" height=\"15000\"><filter id=\"b\">"
      "<feGaussianBlur stdDeviation=\"900\"/></filter><rect width=\"15000\" height=\"15000\" filter=\"url(#b)\"/>"
      "</svg>\n";
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"screen.gif", binary("GIF89a\x30\x75\x30\x75\x80\x00\x00\xff\x00\x00\x00\x00\xff,\x00\x00\x00\x00\x01\x00\x01"
                            "\x00\x00\x02\x02\x44\x01\x00;")},
      {"large.svg", svg},
      {"blurred.svg", blurredSvg},
      {"icon.ico", binary("\x00\x00\x01\x00\x01\x00\x00\x00\x00\x00\x01\x00\x20\x00\x00\x00\x00\x40\x16\x00"
                          "\x00\x00")},
      {"icon.icns", binary("icns\x40\x00\x00\x00")},
      // No signature: only the name tells the format.
      {"a.tga", binary("\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x02\x00\x18\x00"
                       "\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\xff\xff")},
      {"a.xbm", "#define a_width 8\n#define a_height 2\nstatic unsigned char a_bits[] = {\n 0x01, 0x82 };\n"},
      {"text.png", "not a picture"},
      {"empty.png", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = write(c.name, c.bytes);
    const PictureRead read(file.string(), limit);
    EXPECT_FALSE(read.picture());
    EXPECT_EQ(read.refusal(), PictureFileCheck::otherFormatMessage(file.string()));
    EXPECT_EQ(read.failure(), read.refusal());
    EXPECT_EQ(read.message(), read.refusal());
  }
  // Sparse, so that the test writes nothing of its gigabyte.
  const fs::path largeIcon = write("large.ico", cases[3].bytes);
  fs::resize_file(largeIcon, 1u << 30);
  const std::size_t before = bytesReadSoFar();
  const PictureRead read(largeIcon.string());
  EXPECT_EQ(read.refusal(), PictureFileCheck::otherFormatMessage(largeIcon.string()));
  EXPECT_LT(bytesReadSoFar() - before, std::size_t{1} << 20);
}

}  // namespace
