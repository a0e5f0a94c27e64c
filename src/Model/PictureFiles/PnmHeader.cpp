#include "PnmHeader.h"

#include <cctype>
#include <cstdint>

#include "TextHeaderReader.h"

namespace {

// The P1 to P6 magic number at the start.
bool isPnm(const PictureFileBytes::Bytes& start) {
  return start.size() >= 2 && start[0] == 'P' && start[1] >= '1' && start[1] <= '6';
}

bool isDigit(int c) { return c >= '0' && c <= '9'; }

// The fewest bytes of `kind`'s pixels: raw P4 packs eight pixels in a
// byte, P5 and P6 take a byte per sample; the plain forms take at least a
// character per sample.
double leastBytes(unsigned char kind, std::int64_t width, std::int64_t height) {
  const double pixels = static_cast<double>(width) * static_cast<double>(height);
  if (kind == '4') return static_cast<double>((width + 7) / 8) * static_cast<double>(height);
  return kind == '3' || kind == '6' ? 3 * pixels : pixels;
}

// OpenCV's number: blanks (isspace) and comments skipped, then digits up to
// the first other byte, which is taken; -1 for any other byte first or a
// number beyond an int; -2 when the bytes ran out.
std::int64_t openCvNumber(TextHeaderReader& text) {
  int c = text.next();
  while (!isDigit(c)) {
    if (c == '#') {
      do c = text.next();
      while (c != '\n' && c != '\r' && c != -1);
      if (c != -1) c = text.next();
    } else if (c != -1 && std::isspace(c)) {
      while (c != -1 && std::isspace(c)) c = text.next();
    } else {
      return c == -1 ? -2 : -1;
    }
  }
  std::int64_t value = 0;
  for (; isDigit(c); c = text.next()) {
    value = value * 10 + (c - '0');
    if (value > INT32_MAX) return -1;
  }
  return c == -1 ? -2 : value;
}

// The size from the header's first two numbers.
HeaderVerdict readSize(TextHeaderReader& text, unsigned char kind) {
  const std::int64_t width = openCvNumber(text);
  const std::int64_t height = width < 0 ? width : openCvNumber(text);
  if (height == -2 || width == -2) return text.ranOut();
  if (width < 0 || height < 0) return HeaderVerdict::of(HeaderVerdict::decoderRefuses);
  return HeaderVerdict::sized(width, height, leastBytes(kind, width, height));
}

}  // namespace

HeaderVerdict PnmHeader::read(const PictureFileBytes& file, const PictureFileBytes::Bytes& start) {
  if (!isPnm(start) || start.size() < 3 || !std::isspace(start[2])) return HeaderVerdict::of(HeaderVerdict::otherFormat);
  TextHeaderReader text(file);
  text.next();
  text.next();
  return readSize(text, start[1]);
}
