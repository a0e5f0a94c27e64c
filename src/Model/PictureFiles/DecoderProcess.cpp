#include "DecoderProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <vector>

#include "DecoderReport.h"
#include "MappedPixels.h"
#include "PictureDecoderChoice.h"

extern char** environ;

namespace {

// A descriptor of this process, closed with the object.
class Descriptor {
 public:
  explicit Descriptor(int number) : number(number) {}
  ~Descriptor() {
    if (number >= 0) close(number);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return number; }
  // Moves the descriptor above the numbers the decoder is handed, so that
  // handing one never overwrites the other, and each is a new descriptor
  // in the decoder, open there without close-on-exec.
  bool moveAboveHanded() {
    const int moved = fcntl(number, F_DUPFD_CLOEXEC, DecoderReport::outputDescriptor + 1);
    close(number);
    number = moved;
    return number >= 0;
  }

 private:
  int number;
};

// How the decoder ended: its wait status, and whether this process ended
// it at its deadline.
struct Ending {
  int status = 0;
  bool pastDeadline = false;
};

// Waits for the decoder `child` at most `seconds`, then kills it; it is
// reaped either way.
Ending waitFor(pid_t child, unsigned seconds) {
  Ending ending;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  const auto left = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
  };
  const int watch = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
  if (watch >= 0) {
    pollfd ended{watch, POLLIN, 0};
    int ready = 0;
    do {
      ready = poll(&ended, 1, static_cast<int>(std::max<long long>(0, left())));
    } while (ready < 0 && errno == EINTR);
    close(watch);
    ending.pastDeadline = ready == 0;
  } else {
    // A system without process descriptors: the decoder is looked at every
    // 10 ms, so a decoder that waits on something is ended at the deadline
    // all the same.
    pid_t ended = 0;
    while (((ended = waitpid(child, &ending.status, WNOHANG)) == 0 || (ended < 0 && errno == EINTR)) && left() > 0)
      usleep(10000);
    if (ended == child) return ending;
    ending.pastDeadline = ended == 0;
  }
  if (ending.pastDeadline) kill(child, SIGKILL);
  while (waitpid(child, &ending.status, 0) < 0 && errno == EINTR) {
  }
  return ending;
}

DecoderReport readReport(int output) {
  DecoderReport report{};
  if (pread(output, &report, sizeof report, 0) != static_cast<ssize_t>(sizeof report)) return DecoderReport{};
  return report;
}

// The pixels the report tells, when the file written holds them all.
cv::Mat mapPixels(int output, const DecoderReport& report) {
  struct stat written {};
  if (report.rows <= 0 || report.cols <= 0 || report.step != static_cast<std::uint64_t>(report.cols) * 3 ||
      fstat(output, &written) != 0)
    return {};
  const std::uint64_t bytes = DecoderReport::pageBytes + report.step * static_cast<std::uint64_t>(report.rows);
  if (bytes > static_cast<std::uint64_t>(written.st_size)) return {};
  void* mapping = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, output, 0);
  if (mapping == MAP_FAILED) return {};
  return MappedPixels::adopt(mapping, bytes, DecoderReport::pageBytes, report.rows, report.cols, report.step);
}

// The decoder's arguments after its name (DecoderReport): the decode may
// take the picture's whole limit.
std::vector<std::string> decoderArguments(DecoderProcess::Order order, std::uint64_t limitBytes, unsigned seconds) {
  const std::uint64_t writable =
      limitBytes > UINT64_MAX - DecoderReport::pageBytes ? UINT64_MAX : DecoderReport::pageBytes + limitBytes;
  return {order == DecoderProcess::Order::redGreenBlue ? DecoderReport::redGreenBlue : DecoderReport::blueGreenRed,
          std::to_string(limitBytes), std::to_string(writable), std::to_string(seconds)};
}

// Starts `program` with `arguments`, handed `picture` and `output` at the
// decoder's descriptors and nothing else; -1 when it cannot be started.
pid_t startDecoder(const std::string& program, std::vector<std::string> arguments, int picture, int output) {
  arguments.insert(arguments.begin(), program);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t handed;
  posix_spawn_file_actions_init(&handed);
  posix_spawn_file_actions_adddup2(&handed, picture, DecoderReport::pictureDescriptor);
  posix_spawn_file_actions_adddup2(&handed, output, DecoderReport::outputDescriptor);
  posix_spawn_file_actions_addclosefrom_np(&handed, DecoderReport::outputDescriptor + 1);
  pid_t child = -1;
  const int spawned = posix_spawn(&child, program.c_str(), &handed, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&handed);
  return spawned == 0 ? child : -1;
}

// How a decode that wrote no picture ended: a refused allocation or a
// write past its bound means memory, whatever followed; a processor-time
// signal or the deadline, time.
DecoderProcess::Outcome failureOf(const Ending& ending, const DecoderReport& report) {
  const bool exited = WIFEXITED(ending.status) && WEXITSTATUS(ending.status) == 0;
  const int signal = WIFSIGNALED(ending.status) ? WTERMSIG(ending.status) : 0;
  if (report.allocationFailed != 0 || signal == SIGXFSZ) return DecoderProcess::Outcome::outOfMemory;
  if (ending.pastDeadline || signal == SIGXCPU || signal == SIGKILL) return DecoderProcess::Outcome::outOfTime;
  if (exited && report.status == DecoderReport::noPicture) return DecoderProcess::Outcome::noPicture;
  return DecoderProcess::Outcome::failed;
}

}  // namespace

unsigned DecoderProcess::cpuSeconds(std::uint64_t pixels) {
  return PictureDecoderChoice::baseSeconds() +
         static_cast<unsigned>(std::ceil(static_cast<double>(pixels) * secondsPerPixel));
}

DecoderProcess::DecoderProcess(int picture, Order order, std::uint64_t limitBytes, std::uint64_t pixels) {
  // A duplicate of the caller's descriptor, above the numbers handed.
  Descriptor handedPicture(fcntl(picture, F_DUPFD_CLOEXEC, DecoderReport::outputDescriptor + 1));
  Descriptor output(memfd_create("decoded picture", MFD_CLOEXEC));
  if (handedPicture.get() < 0 || output.get() < 0 || ftruncate(output.get(), DecoderReport::pageBytes) != 0 ||
      !output.moveAboveHanded())
    return;
  const unsigned seconds = cpuSeconds(pixels);
  const pid_t child = startDecoder(PictureDecoderChoice::program(), decoderArguments(order, limitBytes, seconds),
                                   handedPicture.get(), output.get());
  if (child < 0) return;
  const Ending ending = waitFor(child, seconds * deadlineBudgets);
  const DecoderReport report = readReport(output.get());
  if (WIFEXITED(ending.status) && WEXITSTATUS(ending.status) == 0 && report.status == DecoderReport::decoded) {
    decoded = mapPixels(output.get(), report);
    if (!decoded.empty()) result = Outcome::decoded;
    return;
  }
  result = failureOf(ending, report);
}
