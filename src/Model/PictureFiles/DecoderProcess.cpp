#include "DecoderProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <optional>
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
  void closeNow() {
    if (number >= 0) close(number);
    number = -1;
  }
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

// How the decoder ended: its wait status, whether this process ended it at
// its deadline, and whether it took all the processor time it was allowed.
struct Ending {
  int status = 0;
  bool pastDeadline = false;
  bool pastProcessorTime = false;
};

// Waits for the decoder `child` to end, at most until `deadline`; true when
// it ended. It is left unreaped, so that its number stays its process
// group's until the group is ended.
bool endsBy(pid_t child, std::chrono::steady_clock::time_point deadline) {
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
    return ready != 0;
  }
  // A system without process descriptors: the decoder is looked at every
  // 10 ms, so a decoder that waits on something is ended at the deadline
  // all the same.
  for (;;) {
    siginfo_t ended{};
    const int looked = waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOHANG | WNOWAIT);
    if ((looked == 0 && ended.si_pid == child) || (looked < 0 && errno != EINTR)) return true;
    if (left() <= 0) return false;
    usleep(10000);
  }
}

// The processor time the decoder is held to for `seconds` asked: less where
// this program is held to less, since it holds the decoder to it too.
double processorLimit(unsigned seconds) {
  rlimit held{};
  if (getrlimit(RLIMIT_CPU, &held) != 0 || held.rlim_cur >= seconds) return seconds;
  return static_cast<double>(held.rlim_cur);
}

double secondsOf(const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; }

// Waits for the decoder `child`, given `seconds` of processor time, at most
// its deadline, then ends its process group, the decoder and whatever it
// started there, and reaps the decoder.
Ending waitFor(pid_t child, unsigned seconds) {
  Ending ending;
  ending.pastDeadline =
      !endsBy(child, std::chrono::steady_clock::now() + std::chrono::seconds(seconds * DecoderProcess::deadlineBudgets));
  kill(-child, SIGKILL);
  rusage used{};
  while (wait4(child, &ending.status, 0, &used) < 0 && errno == EINTR) {
  }
  ending.pastProcessorTime = secondsOf(used.ru_utime) + secondsOf(used.ru_stime) >= processorLimit(seconds);
  return ending;
}

DecoderReport readReport(int output) {
  DecoderReport report{};
  if (pread(output, &report, sizeof report, 0) != static_cast<ssize_t>(sizeof report)) return DecoderReport{};
  return report;
}

// The pixels the report tells, when the file written holds them all. The
// file is sealed against any change of its length before that is read: a
// process that kept it open (one the decoder started outside its group)
// cannot then take pages from under the mapping.
cv::Mat mapPixels(int output, const DecoderReport& report) {
  struct stat written {};
  if (report.rows <= 0 || report.cols <= 0 || report.step != static_cast<std::uint64_t>(report.cols) * 3 ||
      fcntl(output, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0 || fstat(output, &written) != 0)
    return {};
  const std::uint64_t bytes = DecoderReport::pageBytes + report.step * static_cast<std::uint64_t>(report.rows);
  if (bytes > static_cast<std::uint64_t>(written.st_size)) return {};
  void* mapping = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, output, 0);
  if (mapping == MAP_FAILED) return {};
  return MappedPixels::adopt(mapping, bytes, DecoderReport::pageBytes, report.rows, report.cols, report.step);
}

// The bytes the decoder may write: its report page and the picture's
// whole limit.
std::uint64_t writableBytes(std::uint64_t limitBytes) {
  return limitBytes > UINT64_MAX - DecoderReport::pageBytes ? UINT64_MAX : DecoderReport::pageBytes + limitBytes;
}

// The decoder's arguments after its name (DecoderReport): the decode may
// take the picture's whole limit.
std::vector<std::string> decoderArguments(DecoderProcess::Order order, std::uint64_t limitBytes, unsigned seconds) {
  return {order == DecoderProcess::Order::redGreenBlue ? DecoderReport::redGreenBlue : DecoderReport::blueGreenRed,
          std::to_string(limitBytes), std::to_string(writableBytes(limitBytes)), std::to_string(seconds)};
}

// The file-size limit this program runs under, which its decoder inherits:
// the largest number where there is none.
std::uint64_t fileSizeLimitHere() {
  rlimit held{};
  return getrlimit(RLIMIT_FSIZE, &held) != 0 || held.rlim_cur == RLIM_INFINITY ? UINT64_MAX : held.rlim_cur;
}

// `told` with every character that is not printable ASCII shown as '?'.
std::string printable(std::string told) {
  for (char& character : told)
    if (character < ' ' || character > '~') character = '?';
  return told;
}

// The error the decoder told it stopped on, cut to its field.
std::string toldReason(const DecoderReport& report) {
  return printable(std::string(report.reason, strnlen(report.reason, sizeof report.reason)));
}

// The most of the decoder's standard error that is read: what the pipe
// holds, since a decoder that writes more finds its writes refused, never
// held up.
constexpr std::size_t errorBytesRead = std::size_t{64} << 10;

// What the decoder wrote on its standard error, read from `pipe` without
// waiting: a process the decoder left behind may hold the pipe open.
std::string writtenErrors(int pipe) {
  std::string written;
  char block[4096];
  while (written.size() < errorBytesRead) {
    const ssize_t got = read(pipe, block, std::min(sizeof block, errorBytesRead - written.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    written.append(block, static_cast<std::size_t>(got));
  }
  return written;
}

// Passes `errors` the decoder wrote on to this program's standard error,
// where the decoder's own would have gone.
void passOn(const std::string& errors) {
  std::size_t passed = 0;
  while (passed < errors.size()) {
    const ssize_t written = write(STDERR_FILENO, errors.data() + passed, errors.size() - passed);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    passed += static_cast<std::size_t>(written);
  }
}

// The longest library name told: a file name's most.
constexpr std::size_t longestLibraryName = 255;

// The library the system's loader could not load for `program`, when the
// loader ended it (empty when it named none): its fatal errors end the
// program with 127, their last words on its standard error
// "<program>: error while loading shared libraries: <library>: <why>" or
// "<program>: symbol lookup error: <why>". A decoder of its own ends with
// 127 without those words; none when it ended otherwise.
std::optional<std::string> loaderFailure(const Ending& ending, const std::string& program, std::string errors) {
  if (!WIFEXITED(ending.status) || WEXITSTATUS(ending.status) != 127) return std::nullopt;
  while (!errors.empty() && errors.back() == '\n') errors.pop_back();
  const std::size_t lineStart = errors.rfind('\n');
  const std::string lastLine = errors.substr(lineStart == std::string::npos ? 0 : lineStart + 1);
  const std::string loading = program + ": error while loading shared libraries: ";
  if (lastLine.rfind(loading, 0) == 0) {
    const std::size_t nameEnd = lastLine.find(": ", loading.size());
    if (nameEnd == std::string::npos) return "";
    return printable(lastLine.substr(loading.size(), std::min(nameEnd - loading.size(), longestLibraryName)));
  }
  if (lastLine.rfind(program + ": symbol lookup error: ", 0) == 0) return "";
  return std::nullopt;
}

// A decoder started, or the error that kept it from starting.
struct Start {
  pid_t child = -1;
  int error = 0;
};

// Starts `program` with `arguments`, handed `picture` and `output` at the
// decoder's descriptors, `errors` as its standard error and nothing else,
// in a process group of its own, every signal at its default action and
// none blocked.
Start startDecoder(const std::string& program, std::vector<std::string> arguments, int picture, int output,
                   int errors) {
  arguments.insert(arguments.begin(), program);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t handed;
  posix_spawn_file_actions_init(&handed);
  posix_spawn_file_actions_adddup2(&handed, picture, DecoderReport::pictureDescriptor);
  posix_spawn_file_actions_adddup2(&handed, output, DecoderReport::outputDescriptor);
  posix_spawn_file_actions_adddup2(&handed, errors, STDERR_FILENO);
  posix_spawn_file_actions_addclosefrom_np(&handed, DecoderReport::outputDescriptor + 1);
  // Both programs ignore SIGXFSZ: a decoder that inherited that would be
  // told a failed write, not the bound it passed.
  sigset_t every, none;
  sigfillset(&every);
  sigemptyset(&none);
  posix_spawnattr_t started;
  posix_spawnattr_init(&started);
  posix_spawnattr_setflags(&started, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  posix_spawnattr_setpgroup(&started, 0);
  posix_spawnattr_setsigdefault(&started, &every);
  posix_spawnattr_setsigmask(&started, &none);
  Start start;
  start.error = posix_spawn(&start.child, program.c_str(), &handed, &started, argv.data(), environ);
  posix_spawnattr_destroy(&started);
  posix_spawn_file_actions_destroy(&handed);
  if (start.error != 0) start.child = -1;
  return start;
}

// Why the decoder could not be started, from the start's `error`: the
// system without room for another process, or the program itself.
DecoderProcess::Outcome startFailure(int error) {
  return error == EAGAIN || error == ENOMEM ? DecoderProcess::Outcome::failed : DecoderProcess::Outcome::notStarted;
}

// Whether `signal` is one a fault of the decoder raises itself: a bad
// access or instruction, an abort on a broken invariant, a trap. No codec
// raises any other by a fault (termination, interruption, hang-up, the
// user's signals...): those come from the system or another program.
bool raisedByAFault(int signal) {
  return signal == SIGSEGV || signal == SIGBUS || signal == SIGILL || signal == SIGFPE || signal == SIGABRT ||
         signal == SIGSYS || signal == SIGTRAP;
}

// How a decode that wrote no picture ended: a refused allocation means
// memory, whatever followed; a write past its bound, the file-size limit
// this program runs under where that is below the `writable` bytes the
// decoder was given, else memory; a processor-time signal, a kill once its
// processor time was taken, or the deadline, time; any other signal that
// is not a fault of the decoder came from outside; an end by the system's
// loader (`loaderEnded`), libraries that cannot be loaded.
DecoderProcess::Outcome failureOf(const Ending& ending, const DecoderReport& report, std::uint64_t writable,
                                  bool loaderEnded) {
  const bool exited = WIFEXITED(ending.status) && WEXITSTATUS(ending.status) == 0;
  const int signal = WIFSIGNALED(ending.status) ? WTERMSIG(ending.status) : 0;
  if (report.allocationFailed != 0) return DecoderProcess::Outcome::outOfMemory;
  if (signal == SIGXFSZ)
    return fileSizeLimitHere() < writable ? DecoderProcess::Outcome::fileSize : DecoderProcess::Outcome::outOfMemory;
  if (ending.pastDeadline || signal == SIGXCPU || (signal == SIGKILL && ending.pastProcessorTime))
    return DecoderProcess::Outcome::outOfTime;
  if (signal != 0 && !raisedByAFault(signal)) return DecoderProcess::Outcome::endedOutside;
  if (exited && report.status == DecoderReport::noPicture) return DecoderProcess::Outcome::noPicture;
  if (exited && report.status == DecoderReport::unreadable && report.openError > 0)
    return DecoderProcess::Outcome::unreadable;
  if (exited && report.status == DecoderReport::stopped && report.reason[0] != '\0')
    return DecoderProcess::Outcome::stopped;
  if (loaderEnded) return DecoderProcess::Outcome::notLoaded;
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
  Descriptor output(memfd_create("decoded picture", MFD_CLOEXEC | MFD_ALLOW_SEALING));
  int errorEnds[2] = {-1, -1};
  const bool piped = pipe2(errorEnds, O_CLOEXEC | O_NONBLOCK) == 0;
  Descriptor errorsRead(errorEnds[0]), errorsWritten(errorEnds[1]);
  if (handedPicture.get() < 0 || output.get() < 0 || !piped) return;
  if (ftruncate(output.get(), DecoderReport::pageBytes) != 0) {
    // Not even the report page within the file-size limit.
    if (errno == EFBIG) {
      result = Outcome::fileSize;
      fileSizeBytes = fileSizeLimitHere();
    }
    return;
  }
  if (!output.moveAboveHanded() || !errorsWritten.moveAboveHanded()) return;
  const unsigned seconds = cpuSeconds(pixels);
  const std::string program = PictureDecoderChoice::program();
  const Start start = startDecoder(program, decoderArguments(order, limitBytes, seconds), handedPicture.get(),
                                   output.get(), errorsWritten.get());
  errorsWritten.closeNow();
  if (start.child < 0) {
    result = startFailure(start.error);
    return;
  }
  const Ending ending = waitFor(start.child, seconds);
  const std::string errors = writtenErrors(errorsRead.get());
  passOn(errors);
  const DecoderReport report = readReport(output.get());
  if (WIFEXITED(ending.status) && WEXITSTATUS(ending.status) == 0 && report.status == DecoderReport::decoded) {
    decoded = mapPixels(output.get(), report);
    if (!decoded.empty()) result = Outcome::decoded;
    return;
  }
  const std::optional<std::string> unloaded = loaderFailure(ending, program, errors);
  result = failureOf(ending, report, writableBytes(limitBytes), unloaded.has_value());
  if (result == Outcome::stopped) stopReason = toldReason(report);
  if (result == Outcome::endedOutside) endingSignal = WTERMSIG(ending.status);
  if (result == Outcome::unreadable) pictureOpenError = report.openError;
  if (result == Outcome::notLoaded) missingLibrary = *unloaded;
  if (result == Outcome::fileSize) fileSizeBytes = fileSizeLimitHere();
}
