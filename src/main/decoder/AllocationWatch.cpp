/*
 * Replaces the C allocation functions with wrappers around glibc's own entry points, and each
 * result passes through watched(), which sets the current flag when a request for some bytes
 * returns null. Refusals made before reportTo() land in a local word, which reportTo() carries
 * over to the shared flag, so an early refusal still shows.
 */
#include "AllocationWatch.h"

#include <cerrno>
#include <cstdlib>

extern "C" {
void* __libc_malloc(std::size_t bytes) noexcept;
void* __libc_calloc(std::size_t count, std::size_t bytes) noexcept;
void* __libc_realloc(void* block, std::size_t bytes) noexcept;
void* __libc_memalign(std::size_t alignment, std::size_t bytes) noexcept;
}

namespace {

std::uint32_t refusedBeforeReport = 0;
std::uint32_t* refusedFlag = &refusedBeforeReport;

// `block`, as given for a request of `bytes`; a null one for bytes asked is
// a refusal.
void* watched(void* block, std::size_t bytes) {
  // A null for zero bytes is not counted: malloc(0) may lawfully return null.
  if (block == nullptr && bytes != 0) *refusedFlag = 1;
  return block;
}

bool powerOfTwo(std::size_t value) { return value != 0 && (value & (value - 1)) == 0; }

}  // namespace

void AllocationWatch::reportTo(std::uint32_t* flag) {
  if (refusedBeforeReport != 0) *flag = 1;
  refusedFlag = flag;
}

extern "C" {

void* malloc(std::size_t bytes) noexcept { return watched(__libc_malloc(bytes), bytes); }

// calloc(0, n) passes 0 bytes, so its null is not marked.
void* calloc(std::size_t count, std::size_t bytes) noexcept {
  // A product that overflows is refused too, and marked as such.
  return watched(__libc_calloc(count, bytes), count == 0 ? 0 : bytes);
}

// realloc(p, 0) may free p and return null; with bytes 0 that is not marked.
void* realloc(void* block, std::size_t bytes) noexcept { return watched(__libc_realloc(block, bytes), bytes); }

void* memalign(std::size_t alignment, std::size_t bytes) noexcept {
  return watched(__libc_memalign(alignment, bytes), bytes);
}

void* aligned_alloc(std::size_t alignment, std::size_t bytes) noexcept { return memalign(alignment, bytes); }

int posix_memalign(void** block, std::size_t alignment, std::size_t bytes) noexcept {
  // The alignment is checked here before asking glibc: on 64-bit, 24 is no power of two and 4 is
  // no multiple of 8, so both give EINVAL.
  if (!powerOfTwo(alignment) || alignment % sizeof(void*) != 0) return EINVAL;
  void* reserved = memalign(alignment, bytes);
  // On failure, *block is left as it was.
  if (reserved == nullptr && bytes != 0) return ENOMEM;
  *block = reserved;
  return 0;
}
}
