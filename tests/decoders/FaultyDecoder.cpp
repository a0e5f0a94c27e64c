// Decoders started in place of the real one by the tests of a picture read:
// each starts as every decoder does (its limits and report page), then
// fails or lies in one way, chosen at build time by FAULT, or reports what
// it was given.
#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "DecoderProcess.h"
#include "DecoderSession.h"

namespace {

enum class Fault {
  memory,
  time,
  stall,
  crash,
  abort,
  limits,
  killed,
  hardtime,
  overwrite,
  unwritten,
  oversize,
  garbled,
  descriptors,
  shrink,
  escape,
  signalled,
  exit127,
  chatty,
  revoked,
};

// Reserves and touches a block of memory, then asks for as much as its
// whole address space may hold, which passes the bound: quickly, whatever
// the bound.
[[noreturn]] void exhaustMemory() {
  // Kept where the compiler cannot leave the reservations out.
  static char* volatile reserved;
  const std::size_t block = std::size_t{16} << 20;
  reserved = new char[block];
  std::memset(reserved, 1, block);
  rlimit addressSpace{};
  getrlimit(RLIMIT_AS, &addressSpace);
  reserved = new char[addressSpace.rlim_cur];
  std::memset(reserved, 1, addressSpace.rlim_cur);
  std::abort();
}

[[noreturn]] void spin() {
  for (volatile std::uint64_t turns = 0;; turns = turns + 1) {
  }
}

// Reports a picture of `rows` x `cols` pixels, its file made as long as
// they take (zeros where nothing was written).
int reportPicture(DecoderReport& report, int rows, int cols) {
  report.rows = rows;
  report.cols = cols;
  report.step = static_cast<std::uint64_t>(cols) * 3;
  report.status = DecoderReport::decoded;
  return ftruncate(DecoderReport::outputDescriptor,
                   static_cast<off_t>(DecoderReport::pageBytes + report.step * static_cast<std::uint64_t>(rows)));
}

// Reports `bytes` as one row of "pixels", padded to its step.
int reportRow(DecoderReport& report, const void* bytes, std::size_t count) {
  if (pwrite(DecoderReport::outputDescriptor, bytes, count, DecoderReport::pageBytes) != static_cast<ssize_t>(count))
    return 1;
  return reportPicture(report, 1, static_cast<int>(count / 3 + 1));
}

// The limits the decoder runs under: the soft and hard limit of its address
// space, file size, processor time and core file, in that order.
int reportLimits(DecoderReport& report) {
  std::uint64_t limits[8];
  int k = 0;
  for (const int resource : {RLIMIT_AS, RLIMIT_FSIZE, RLIMIT_CPU, RLIMIT_CORE}) {
    rlimit limit{};
    getrlimit(resource, &limit);
    limits[k++] = limit.rlim_cur;
    limits[k++] = limit.rlim_max;
  }
  return reportRow(report, limits, sizeof limits);
}

// The number of descriptors open beyond the two the decoder is handed, in
// the first byte of its row.
int reportDescriptors(DecoderReport& report) {
  unsigned char open = 0;
  for (int descriptor = DecoderReport::outputDescriptor + 1; descriptor < 1024; ++descriptor)
    if (fcntl(descriptor, F_GETFD) != -1 && open < 255) ++open;
  return reportRow(report, &open, 1);
}

// Writes a byte at `offset`, the first one past the bound the decoder was
// given; it ends with 1 when the write is refused, 3 when it is let through.
int writePast(const char* offset) {
  const char byte = 1;
  return pwrite(DecoderReport::outputDescriptor, &byte, 1, static_cast<off_t>(std::strtoull(offset, nullptr, 10))) == 1
             ? 3
             : 1;
}

// Ends itself at a bound far past its deadline, for `seconds` of processor
// time, so that a test of the deadline ends even where it is not kept.
void boundStall(const char* seconds) {
  alarm(static_cast<unsigned>(std::strtoul(seconds, nullptr, 10)) * DecoderProcess::deadlineBudgets * 4);
}

// Reports a stopped decode whose error fills its whole field, without an
// end, with characters that are not printable among others.
int reportGarbledError(DecoderReport& report) {
  std::memset(report.reason, 'x', sizeof report.reason);
  const char unprintable[] = "\x1b[2J\xc3\xa9\n";
  std::memcpy(report.reason, unprintable, sizeof unprintable - 1);
  report.status = DecoderReport::stopped;
  return 0;
}

// Whether the process `program` maps the file open at `descriptor`, as its
// list of mappings tells by the file's device and inode.
bool maps(pid_t program, int descriptor) {
  struct stat file {};
  if (fstat(descriptor, &file) != 0) return false;
  std::ifstream mappings("/proc/" + std::to_string(program) + "/maps");
  std::string line;
  while (std::getline(mappings, line)) {
    unsigned major = 0, minor = 0;
    unsigned long inode = 0;
    if (std::sscanf(line.c_str(), "%*s %*s %*s %x:%x %lu", &major, &minor, &inode) == 3 &&
        makedev(major, minor) == file.st_dev && inode == file.st_ino)
      return true;
  }
  return false;
}

// Reports 16 x 1024 pixels of 7 and leaves a descendant that waits, at
// most 10 s, for the program that started the decoder to map them, then
// shrinks their file under the mapping. It leaves the decoder's process
// group first when `leaveGroup`. It ends with 0 when it shrank the file, 1
// when that was refused, 2 when the file was never mapped.
int leaveShrinker(DecoderReport& report, bool leaveGroup) {
  const std::vector<char> pixels(16 * 1024 * 3, 7);
  if (pwrite(DecoderReport::outputDescriptor, pixels.data(), pixels.size(), DecoderReport::pageBytes) !=
          static_cast<ssize_t>(pixels.size()) ||
      reportPicture(report, 16, 1024) != 0)
    return 1;
  const pid_t program = getppid();
  // The decoder ends once the descendant is out of its group.
  int left[2];
  if (pipe(left) != 0) return 1;
  if (fork() != 0) {
    char told = 0;
    return read(left[0], &told, 1) == 1 ? 0 : 1;
  }
  if (leaveGroup) setsid();
  if (write(left[1], "", 1) != 1) _exit(3);
  for (int look = 0; look < 10000; ++look) {
    if (maps(program, DecoderReport::outputDescriptor))
      _exit(ftruncate(DecoderReport::outputDescriptor, DecoderReport::pageBytes) == 0 ? 0 : 1);
    usleep(1000);
  }
  _exit(2);
}

// Writes a megabyte of lines on its standard error, going on whether a
// write is refused or not, then reports a picture of one pixel.
int chatter(DecoderReport& report) {
  const std::string line = "chatty decoder: " + std::string(47, '.') + "\n";
  for (std::size_t told = 0; told < (std::size_t{1} << 20); told += line.size()) {
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
  }
  return reportPicture(report, 1, 1);
}

// Takes every permission of the picture it is handed, as its owner may
// between the program's open of it and its decode, then opens it by its
// name, as the real decoder does once it finds no picture, and reports the
// error that open gives. Where it runs as the superuser, whom no mode stops,
// it opens the file as nobody (65534) would, by its file-system user. It
// ends with 1 when the file could be opened all the same.
int revokeAndOpen(DecoderReport& report) {
  if (fchmod(DecoderReport::pictureDescriptor, 0) != 0) return 1;
  if (geteuid() == 0) {
    setfsgid(65534);
    setfsuid(65534);
  }
  const int opened = open(DecoderSession::pictureName(), O_RDONLY | O_CLOEXEC);
  if (opened >= 0) return 1;
  report.openError = errno;
  report.status = DecoderReport::unreadable;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  DecoderSession session(argc, argv);
  if (!session.started()) return DecoderSession::notStarted;
  DecoderReport& report = *session.shared();
  switch (Fault::FAULT) {
    case Fault::memory:
      exhaustMemory();
    case Fault::time:
      spin();
    case Fault::stall:
      // Waits on nothing, taking no processor time: only its deadline ends it.
      boundStall(argv[4]);
      for (;;) pause();
    case Fault::crash:
      std::raise(SIGSEGV);
      break;
    case Fault::abort:
      std::abort();
    case Fault::limits:
      return reportLimits(report);
    case Fault::killed:
      // As the system's out-of-memory killer would, at once.
      kill(getpid(), SIGKILL);
      break;
    case Fault::hardtime:
      // Past its soft limit too, as a decoder that ignores its signal: its
      // hard limit kills it.
      std::signal(SIGXCPU, SIG_IGN);
      spin();
    case Fault::overwrite:
      return writePast(argv[3]);
    case Fault::unwritten:
      // Claims 100 rows of pixels and writes none.
      report.rows = 100;
      report.cols = 100;
      report.step = 300;
      report.status = DecoderReport::decoded;
      return 0;
    case Fault::oversize:
      // Far more pixels than a picture's header told, within what it may
      // write.
      return reportPicture(report, 300, 1000);
    case Fault::garbled:
      return reportGarbledError(report);
    case Fault::descriptors:
      return reportDescriptors(report);
    case Fault::shrink:
      return leaveShrinker(report, false);
    case Fault::escape:
      return leaveShrinker(report, true);
    case Fault::signalled:
      // Ended by the signal whose number the test sets in its environment,
      // as another program would send it.
      kill(getpid(), std::atoi(std::getenv("TEST_DECODER_SIGNAL")));
      break;
    case Fault::exit127:
      // Ends with the loader's status after words of its own, not the
      // loader's, though they start with its name as the loader's do.
      std::fprintf(stderr, "%s: the codec gives up\n", argv[0]);
      return 127;
    case Fault::chatty:
      return chatter(report);
    case Fault::revoked:
      return revokeAndOpen(report);
  }
  return 0;
}
