/*
 * Reads a PAM header the way OpenCV does: "P7" and a line end, then lines of keyword and value,
 * with comments and blanks, up to ENDHDR. A WIDTH and a HEIGHT, each told once, give the size. An
 * unknown keyword, an overlong word, a side told twice or a bad number refuses the file. Running
 * out of bytes is left to TextHeaderReader::ranOut.
 */
#include "PamHeader.h"

#include <cctype>
#include <cstdint>
#include <string>

#include "TextHeaderReader.h"

namespace {

// OpenCV's bounds on a keyword and a value.
constexpr std::size_t longestKeyword = 8;
constexpr std::size_t longestValue = 255;

// -1 marks the end of the bytes and never counts as blank.
bool isBlank(int c) { return c != -1 && std::isspace(c); }

enum class Line { keyword, comment, refused, ranOut };

// One header line: its keyword and value (none for ENDHDR).
Line readLine(TextHeaderReader& text, std::string& keyword, std::string& value) {
  int c = text.next();
  while (isBlank(c)) c = text.next();
  if (c == -1) return Line::ranOut;
  if (c == '#') {
    do c = text.next();
    while (c != '\n' && c != '\r' && c != -1);
    return c == -1 ? Line::ranOut : Line::comment;
  }
  keyword.clear();
  // At most 8 characters: "TUPLTYPE" followed by a blank passes, while "TUPLTYPES" leaves a
  // non-blank and is refused.
  for (; keyword.size() < longestKeyword && !isBlank(c); c = text.next()) {
    if (c == -1) return Line::ranOut;
    keyword += static_cast<char>(c);
  }
  if (!isBlank(c)) return c == -1 ? Line::ranOut : Line::refused;
  static const char* const keywords[] = {"WIDTH", "HEIGHT", "DEPTH", "MAXVAL", "TUPLTYPE", "ENDHDR"};
  bool known = false;
  for (const char* name : keywords) known = known || keyword == name;
  if (!known) return Line::refused;
  value.clear();
  // ENDHDR takes no value; the rest of its line is left unread.
  if (keyword == "ENDHDR") return Line::keyword;
  do c = text.next();
  while (isBlank(c));
  // The value runs to the line's end, blanks at its end included (sideValue drops them); a 256th
  // character leaves no line end, so the line is refused.
  for (; value.size() < longestValue && c != '\n' && c != '\r'; c = text.next()) {
    if (c == -1) return Line::ranOut;
    value += static_cast<char>(c);
  }
  return c == '\n' || c == '\r' ? Line::keyword : Line::refused;
}

// A side's value, read as the C string it is kept in, so that a zero byte
// ends it: optional minus, digits below 2^31 - 1, then blanks only; -1 for
// anything else.
std::int64_t sideValue(const std::string& line) {
  const std::string value = line.substr(0, line.find('\0'));
  std::size_t at = value.size();
  while (at > 0 && std::isspace(static_cast<unsigned char>(value[at - 1]))) --at;
  const std::string number = value.substr(0, at);
  std::size_t digit = !number.empty() && number[0] == '-' ? 1 : 0;
  if (digit >= number.size()) return -1;
  std::int64_t parsed = 0;
  for (; digit < number.size(); ++digit) {
    if (number[digit] < '0' || number[digit] > '9') return -1;
    parsed = parsed * 10 + (number[digit] - '0');
    // Each step stays below INT32_MAX, so nothing overflows: 2147483646 is taken, but 2147483647
    // gives -1.
    if (parsed >= INT32_MAX) return -1;
  }
  // A negative side comes back negative, and the caller refuses it; "-0" gives 0, which sized
  // refuses.
  return number[0] == '-' ? -parsed : parsed;
}

}  // namespace

HeaderVerdict PamHeader::read(const PictureFileBytes& file, const PictureFileBytes::Bytes& start) {
  if (start.size() < 3 || start[0] != 'P' || start[1] != '7' || !std::isspace(start[2]))
    return HeaderVerdict::of(HeaderVerdict::otherFormat);
  // Another blank after "P7" is refused.
  if (start[2] != '\n' && start[2] != '\r') return HeaderVerdict::of(HeaderVerdict::decoderRefuses);
  TextHeaderReader text(file);
  // Skips the three signature bytes already checked.
  for (int i = 0; i < 3; ++i) text.next();
  std::int64_t width = -1, height = -1;
  std::string keyword, value;
  for (;;) {
    const Line line = readLine(text, keyword, value);
    if (line == Line::ranOut) return text.ranOut();
    if (line == Line::refused) return HeaderVerdict::of(HeaderVerdict::decoderRefuses);
    if (line == Line::comment) continue;
    // A side never told stays -1, which sized refuses.
    if (keyword == "ENDHDR") break;
    // DEPTH, MAXVAL and TUPLTYPE are taken, but not checked here.
    if (keyword != "WIDTH" && keyword != "HEIGHT") continue;
    std::int64_t& side = keyword == "WIDTH" ? width : height;
    if (side != -1) return HeaderVerdict::of(HeaderVerdict::decoderRefuses);  // told twice
    side = sideValue(value);
    if (side < 0) return HeaderVerdict::of(HeaderVerdict::decoderRefuses);
  }
  // At least a byte per pixel.
  return HeaderVerdict::sized(width, height, static_cast<double>(width) * static_cast<double>(height));
}
