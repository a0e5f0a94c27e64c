#include "NumberText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace NumberText {

std::string formatReal(double value) {
  // The largest double in fixed notation has 309 integer digits; with a sign, a point and six
  // decimals it fits in 400 characters.
  char buffer[400];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  if (result.ec != std::errc()) return "0.000000";
  return std::string(buffer, result.ptr);
}

std::string formatRealExactly(double value) {
  const std::string sixDecimals = formatReal(value);
  // Example: 0.5 gives "0.500000", which reads back as 0.5 and is returned; 1e-7 gives "0.000000",
  // which reads back as 0, so the shortest exact form "0.0000001" is written instead.
  if (toDoubleNoComma(sixDecimals) == value) return sixDecimals;
  // Without a precision, to_chars writes the shortest text that reads back
  // as the same number.
  char buffer[400];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (result.ec != std::errc()) return sixDecimals;
  return std::string(buffer, result.ptr);
}

std::string formatInt(long value) { return std::to_string(value); }

namespace {

// Skips the blanks and the '+' sign that atof/atoi accept but from_chars does not.
const char* skipLead(const char* begin, const char* end, bool& negative) {
  while (begin != end && std::isspace(static_cast<unsigned char>(*begin))) ++begin;
  negative = false;
  if (begin != end && (*begin == '+' || *begin == '-')) {
    negative = *begin == '-';
    ++begin;
  }
  return begin;
}

double parseReal(const std::string& text) {
  bool negative = false;
  const char* end = text.data() + text.size();
  const char* begin = skipLead(text.data(), end, negative);
  double value = 0.0;
  // The general format accepts both fixed ("2.5") and scientific ("2.5e3") text; any failure falls
  // back to 0 as atof does.
  if (std::from_chars(begin, end, value, std::chars_format::general).ec != std::errc()) {
    // from_chars rejects a bare leading point (".5"), which atof reads.
    if (begin != end && *begin == '.') {
      std::string withZero = "0" + std::string(begin, end);
      if (std::from_chars(withZero.data(), withZero.data() + withZero.size(), value).ec != std::errc())
        value = 0.0;
    } else {
      value = 0.0;
    }
  }
  // The sign is applied last: "-.5" skips '-', fails on ".5", is retried as "0.5" and gives -0.5.
  return negative ? -value : value;
}

// Whether a number read after skipLead begins with a second sign ("--5"),
// which from_chars would take for its own.
bool signedTwice(const char* begin, const char* end) { return begin != end && (*begin == '+' || *begin == '-'); }

}  // namespace

double toDouble(const std::string& text) {
  std::string pointed = text;
  std::replace(pointed.begin(), pointed.end(), ',', '.');
  return parseReal(pointed);
}

double toDoubleNoComma(const std::string& text) { return parseReal(text); }

int toInt(const std::string& text) {
  bool negative = false;
  const char* end = text.data() + text.size();
  const char* begin = skipLead(text.data(), end, negative);
  std::int64_t value = 0;
  auto result = std::from_chars(begin, end, value);
  // Only a value beyond the 64-bit range is out of range; it becomes the 64-bit maximum, so the
  // clamp below then gives INT_MAX, or INT_MIN when negative.
  if (result.ec == std::errc::result_out_of_range)
    value = std::numeric_limits<std::int64_t>::max();
  else if (result.ec != std::errc())
    value = 0;
  if (negative) value = -value;
  // Example: "99999999999" reads as 99999999999 and is clamped to 2147483647; "-99999999999" gives
  // -2147483648.
  value = std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  return static_cast<int>(value);
}

std::optional<double> wholeReal(const std::string& text) {
  std::string pointed = text;
  std::replace(pointed.begin(), pointed.end(), ',', '.');
  bool negative = false;
  const char* end = pointed.data() + pointed.size();
  const char* begin = skipLead(pointed.data(), end, negative);
  // Refuses "--5" and "+-5", which from_chars would otherwise read as -5 after skipLead removed
  // the first sign.
  if (signedTwice(begin, end)) return std::nullopt;
  double value = 0.0;
  const auto result = std::from_chars(begin, end, value, std::chars_format::general);
  // begin == end refuses "", blanks only, or a lone sign; ptr != end refuses trailing text such as
  // "2.5x" or "2.5 "; "1e400" fails as out of range, and isfinite refuses "inf" and "nan".
  if (begin == end || result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) return std::nullopt;
  return negative ? -value : value;
}

std::optional<int> wholeInt(const std::string& text) {
  bool negative = false;
  const char* end = text.data() + text.size();
  const char* begin = skipLead(text.data(), end, negative);
  if (signedTwice(begin, end)) return std::nullopt;
  std::int64_t value = 0;
  const auto result = std::from_chars(begin, end, value);
  if (begin == end || result.ec != std::errc() || result.ptr != end) return std::nullopt;
  if (negative) value = -value;
  // The range is checked after the sign is applied, so "-2147483648" is accepted while
  // "2147483648" is not.
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace NumberText
