#ifndef NUMBERBYTES_H
#define NUMBERBYTES_H

#include <cstdint>
#include <string>

// The `bytes` lowest bytes of `value` as a file stores them, least or most
// significant first, for tests that write a format's headers by hand.
std::string littleEndian(std::uint64_t value, int bytes);
std::string bigEndian(std::uint64_t value, int bytes);

#endif
