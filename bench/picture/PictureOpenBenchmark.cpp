// Opening a picture: the memory the program holds at its peak while a
// 10000 x 10000 colour picture opens, for a window and for an analysis, as a
// ratio to the picture's pixels (3 bytes each); and the time a 12 MP
// photo-like JPEG takes to open through the one read of both programs, for
// display and for analysis.
#include <benchmark/benchmark.h>
#include <gdkmm/wrap_init.h>
#include <glibmm/init.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>

#include "BenchPictures.h"
#include "ColourPictureRead.h"
#include "PictureFileCheck.h"
#include "PictureRead.h"
#include "imageConversor.h"

namespace {

// A picture file of this process, written once and removed at the end.
class BenchFile {
 public:
  BenchFile(const std::string& name, const cv::Mat& pixels, const std::vector<int>& parameters = {})
      : file((std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))).string() +
             std::filesystem::path(name).extension().string()) {
    cv::imwrite(file, pixels, parameters);
  }
  ~BenchFile() { std::filesystem::remove(file); }
  const std::string& path() const { return file; }

 private:
  std::string file;
};

// Kilobytes of a field of /proc/self/status ("VmRSS", "VmHWM").
double statusKilobytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1));
  return 0;
}

// Starts a new peak of the resident set at the present one.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Reads every byte of the pixels, as drawing or an analysis does.
std::uint64_t touch(const std::uint8_t* pixels, std::size_t rows, std::size_t rowBytes, std::size_t stride) {
  std::uint64_t sum = 0;
  for (std::size_t r = 0; r < rows; ++r)
    for (std::size_t c = 0; c < rowBytes; c += 4096) sum += pixels[r * stride + c];
  return sum;
}

constexpr int largeSide = 10000;
constexpr double largePixelBytes = 3.0 * largeSide * largeSide;

// A smooth colour picture that compresses well, so that its file is small
// beside its pixels.
const BenchFile& largePicture() {
  static const BenchFile picture = [] {
    cv::Mat pixels(largeSide, largeSide, CV_8UC3);
    for (int r = 0; r < largeSide; ++r)
      for (int c = 0; c < largeSide; ++c)
        pixels.at<cv::Vec3b>(r, c) = cv::Vec3b(r * 255 / largeSide, c * 255 / largeSide, (r + c) % 256);
    return BenchFile("picture-open-large.png", pixels, {cv::IMWRITE_PNG_COMPRESSION, 1});
  }();
  return picture;
}

// Peak resident memory over what the program held before, while a window
// opens the large picture and draws it, as a ratio to its pixels' bytes.
void BM_WindowOpenPeakMemory(benchmark::State& state) {
  const std::string& file = largePicture().path();
  for (auto _ : state) {
    const double before = statusKilobytes("VmRSS");
    resetPeak();
    PictureRead read(file, std::uint64_t{1} << 32);
    const auto& pixbuf = read.picture();
    if (!pixbuf) {
      state.SkipWithError(read.failure().c_str());
      return;
    }
    benchmark::DoNotOptimize(touch(pixbuf->get_pixels(), pixbuf->get_height(), pixbuf->get_width() * 3,
                                   pixbuf->get_rowstride()));
    state.counters["peak_over_pixels"] = (statusKilobytes("VmHWM") - before) * 1024 / largePixelBytes;
  }
}
BENCHMARK(BM_WindowOpenPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same for an analysis's read of the large picture.
void BM_AnalysisOpenPeakMemory(benchmark::State& state) {
  const std::string& file = largePicture().path();
  for (auto _ : state) {
    const double before = statusKilobytes("VmRSS");
    resetPeak();
    const cv::Mat picture = readColourPicture(file, nullptr, std::uint64_t{1} << 34);
    if (picture.empty()) {
      state.SkipWithError("the large picture was not read");
      return;
    }
    benchmark::DoNotOptimize(touch(picture.data, picture.rows, picture.cols * 3, picture.step[0]));
    state.counters["peak_over_pixels"] = (statusKilobytes("VmHWM") - before) * 1024 / largePixelBytes;
  }
}
BENCHMARK(BM_AnalysisOpenPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// A photo-like 12 MP JPEG (4000 x 3000) of textured cells.
const BenchFile& photo() {
  static const BenchFile picture("picture-open-photo.jpg", synthetic::BenchPictures::cellField({4000, 3000}, 12),
                                 {cv::IMWRITE_JPEG_QUALITY, 92});
  return picture;
}

// Time to open the photo through the read of both programs, for display
// (argument 0) or for analysis (1); the median of the repetitions is the
// figure to compare.
void BM_OpenPhoto(benchmark::State& state) {
  const std::string& file = photo().path();
  const auto use = state.range(0) == 0 ? ColourPictureRead::Use::display : ColourPictureRead::Use::analysis;
  for (auto _ : state) {
    ColourPictureRead read(file, use, PictureFileCheck::defaultDecodedLimit());
    if (read.picture().empty()) {
      state.SkipWithError((read.refusal() + read.failure()).c_str());
      return;
    }
    benchmark::DoNotOptimize(read.picture().data);
  }
}
BENCHMARK(BM_OpenPhoto)->Arg(0)->Arg(1)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  Glib::init();
  Gdk::wrap_init();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
