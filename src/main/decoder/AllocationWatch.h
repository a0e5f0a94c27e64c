#ifndef ALLOCATIONWATCH_H
#define ALLOCATIONWATCH_H

#include <cstdint>

// The decoder's own malloc, calloc, realloc, posix_memalign, aligned_alloc
// and memalign, glibc's behind a watch: a request refused (the address-space
// limit reached) is marked in a flag the starting program reads, so that it
// tells a decode short of memory from any other failure, however the
// decoder reacts to it.
class AllocationWatch {
 public:
  // Marks refused requests in `flag` from now on, and at once if one was
  // refused already.
  static void reportTo(std::uint32_t* flag);
};

#endif
