// Decoders started in place of the real one by the tests of a picture read:
// each starts as every decoder does (its limits and report page), then
// fails in one way, chosen at build time by FAULT, or reports the limits it
// was given.
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "DecoderSession.h"

namespace {

enum class Fault { memory, time, stall, crash, abort, limits };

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

// The limits the decoder runs under, as one row of "pixels": the soft and
// hard limit of its address space, file size, processor time and core
// file, in that order.
int reportLimits(DecoderReport& report) {
  std::uint64_t limits[8];
  int k = 0;
  for (const int resource : {RLIMIT_AS, RLIMIT_FSIZE, RLIMIT_CPU, RLIMIT_CORE}) {
    rlimit limit{};
    getrlimit(resource, &limit);
    limits[k++] = limit.rlim_cur;
    limits[k++] = limit.rlim_max;
  }
  if (pwrite(DecoderReport::outputDescriptor, limits, sizeof limits, DecoderReport::pageBytes) != sizeof limits)
    return 1;
  report.rows = 1;
  report.cols = sizeof limits / 3 + 1;
  report.step = static_cast<std::uint64_t>(report.cols) * 3;
  report.status = DecoderReport::decoded;
  // The row is written whole, padded to its step.
  return ftruncate(DecoderReport::outputDescriptor, static_cast<off_t>(DecoderReport::pageBytes + report.step));
}

}  // namespace

int main(int argc, char** argv) {
  DecoderSession session(argc, argv);
  if (!session.started()) return DecoderSession::notStarted;
  switch (Fault::FAULT) {
    case Fault::memory:
      exhaustMemory();
    case Fault::time:
      spin();
    case Fault::stall:
      // Waits on nothing, taking no processor time: only its deadline ends it.
      for (;;) pause();
    case Fault::crash:
      std::raise(SIGSEGV);
      break;
    case Fault::abort:
      std::abort();
    case Fault::limits:
      return reportLimits(*session.shared());
  }
  return 0;
}
