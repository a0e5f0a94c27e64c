#include "DecoderSession.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "AllocationWatch.h"

namespace {

// The address space the decoder takes beside the decode itself: its program
// with OpenCV and every codec library mapped, its stacks and the codecs'
// tables. Measured at 191 MB (the least limit under which a 1600 x 1200
// PNG, JPEG, PPM or WebP decodes, less its pixels); the allowance is twice
// that, for libraries that map more elsewhere.
constexpr std::uint64_t programAllowanceBytes = std::uint64_t{384} << 20;
// The hard processor-time limit stands a little above the soft one, whose
// signal ends the decode first.
constexpr rlim_t hardSecondsAbove = 2;

bool readNumber(const char* text, std::uint64_t& number) {
  char* end = nullptr;
  errno = 0;
  number = std::strtoull(text, &end, 10);
  return errno == 0 && end != text && *end == '\0' && text[0] != '-';
}

// `a` + `b`, or no limit where the sum would pass the largest.
rlim_t sumOrUnlimited(std::uint64_t a, std::uint64_t b) { return a > RLIM_INFINITY - b ? RLIM_INFINITY : a + b; }

// Sets a limit, neither its soft nor its hard one higher than the one the
// decoder was started under: a program held to less memory or time holds
// its decoder to it too, even where only its soft limit holds it.
bool limit(int resource, rlim_t soft, rlim_t hard) {
  rlimit bound{};
  if (getrlimit(resource, &bound) != 0) return false;
  bound.rlim_max = std::min(hard, bound.rlim_max);
  bound.rlim_cur = std::min({soft, bound.rlim_cur, bound.rlim_max});
  return setrlimit(resource, &bound) == 0;
}

}  // namespace

DecoderSession::DecoderSession(int argc, char** argv) {
  std::uint64_t memoryBytes = 0;
  std::uint64_t fileBytes = 0;
  std::uint64_t seconds = 0;
  if (argc != DecoderReport::argumentCount || !readNumber(argv[2], memoryBytes) ||
      !readNumber(argv[3], fileBytes) || !readNumber(argv[4], seconds))
    return;
  rgbOrder = std::strcmp(argv[1], DecoderReport::redGreenBlue) == 0;
  if (!rgbOrder && std::strcmp(argv[1], DecoderReport::blueGreenRed) != 0) return;
  const rlim_t addressSpace = sumOrUnlimited(memoryBytes, programAllowanceBytes);
  if (!limit(RLIMIT_CORE, 0, 0) || !limit(RLIMIT_AS, addressSpace, addressSpace) ||
      !limit(RLIMIT_FSIZE, fileBytes, fileBytes) ||
      !limit(RLIMIT_CPU, seconds, sumOrUnlimited(seconds, hardSecondsAbove)))
    return;
  // One arena: the memory bound is the decode's, not a multiple of it
  // spread over arenas reserved for threads.
  mallopt(M_ARENA_MAX, 1);
  void* page = mmap(nullptr, DecoderReport::pageBytes, PROT_READ | PROT_WRITE, MAP_SHARED,
                    DecoderReport::outputDescriptor, 0);
  if (page == MAP_FAILED) return;
  report = static_cast<DecoderReport*>(page);
  AllocationWatch::reportTo(&report->allocationFailed);
}

void DecoderSession::reportStopped(const char* reason) const {
  std::strncpy(report->reason, reason, sizeof report->reason - 1);
  report->reason[sizeof report->reason - 1] = '\0';
  report->status = DecoderReport::stopped;
}
