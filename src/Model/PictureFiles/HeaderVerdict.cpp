/*
 * Builds the verdict for a claimed size, refusing a side outside 1 to INT_MAX.
 */
#include "HeaderVerdict.h"

#include <climits>

HeaderVerdict HeaderVerdict::sized(std::int64_t width, std::int64_t height, double leastFileBytes) {
  if (width < 1 || height < 1 || width > INT_MAX || height > INT_MAX) return of(decoderRefuses);
  // Above 2^62 the bound refuses every file alike.
  const double capped = leastFileBytes < 0x1p62 ? leastFileBytes : 0x1p62;
  // A negative bound becomes 0; the cap keeps the cast to 64 bits in range.
  return HeaderVerdict{size, static_cast<int>(width), static_cast<int>(height),
                       static_cast<std::uint64_t>(capped > 0 ? capped : 0), 0, 0};
}
