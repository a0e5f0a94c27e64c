#include "FileListMessage.h"

#include <cctype>
#include <utility>

namespace {

const std::string ellipsis = "\xE2\x80\xA6";
// The bytes escaped by a letter, and their letters.
const std::string namedBytes = "\n\r\t\\";
const std::string escapeLetters = "nrt\\";

bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A reason cut short ends in its ellipsis, not a full stop.
std::string line(const std::string& file, const std::string& reason) {
  return "\n" + file + ": " + reason + (endsWith(reason, ellipsis) ? "" : ".");
}

std::string hex(unsigned value, std::size_t digits) {
  static const char hexDigits[] = "0123456789ABCDEF";
  std::string text(digits, '0');
  for (std::size_t i = digits; i > 0; --i, value >>= 4) text[i - 1] = hexDigits[value & 0xF];
  return text;
}

// The length of the UTF-8 character that begins at `at`, 0 where the bytes
// there are none (an overlong form, a surrogate, past U+10FFFF, or cut).
std::size_t characterLength(const std::string& text, std::size_t at) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  unsigned char secondLow = 0x80, secondHigh = 0xBF;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) secondLow = 0xA0;
    if (lead == 0xED) secondHigh = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) secondLow = 0x90;
    if (lead == 0xF4) secondHigh = 0x8F;
  } else {
    return 0;
  }
  if (text.size() - at < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char byte = static_cast<unsigned char>(text[at + i]);
    if (byte < (i == 1 ? secondLow : 0x80) || byte > (i == 1 ? secondHigh : 0xBF)) return 0;
  }
  return length;
}

unsigned codePoint(const std::string& text, std::size_t at, std::size_t length) {
  unsigned value = static_cast<unsigned char>(text[at]) & (0x7Fu >> length);
  for (std::size_t i = 1; i < length; ++i) value = value << 6 | (static_cast<unsigned char>(text[at + i]) & 0x3Fu);
  return value;
}

// Appends the character or byte of `text` at `at` to `shown`, escaped where
// it would break the line or is no text, and returns its length.
std::size_t appendEscaped(const std::string& text, std::size_t at, std::string& shown) {
  const unsigned char byte = static_cast<unsigned char>(text[at]);
  const std::size_t length = characterLength(text, at);
  if (length == 0) {
    shown += "\\x" + hex(byte, 2);
    return 1;
  }
  if (length > 1) {
    const unsigned character = codePoint(text, at, length);
    // The control characters of Latin-1 and the line and paragraph
    // separators break a line or hide, as those of ASCII do.
    if (character <= 0x9F || character == 0x2028 || character == 0x2029)
      shown += "\\u" + hex(character, 4);
    else
      shown.append(text, at, length);
    return length;
  }
  const std::size_t named = namedBytes.find(static_cast<char>(byte));
  if (named != std::string::npos)
    shown += std::string("\\") + escapeLetters[named];
  else if (byte < 0x20 || byte == 0x7F)
    shown += "\\x" + hex(byte, 2);
  else
    shown += static_cast<char>(byte);
  return 1;
}

// The length of the escape that begins at `at`, 0 where none does.
std::size_t escapeLength(const std::string& text, std::size_t at) {
  if (text[at] != '\\' || at + 1 >= text.size()) return 0;
  const char kind = text[at + 1];
  const std::size_t digits = kind == 'x' ? 2 : kind == 'u' ? 4 : 0;
  if (digits == 0) return escapeLetters.find(kind) != std::string::npos ? 2 : 0;
  if (text.size() - at < 2 + digits) return 0;
  for (std::size_t i = 0; i < digits; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(text[at + 2 + i]))) return 0;
  return 2 + digits;
}

// Where the escape or the character that begins at `at` ends: a text is
// cut only there.
std::size_t unitEnd(const std::string& text, std::size_t at) {
  if (const std::size_t escape = escapeLength(text, at)) return at + escape;
  std::size_t end = at + 1;
  while (end < text.size() && continuationByte(text[end])) ++end;
  return end;
}

// The last place at most `limit` where `text` may be cut.
std::size_t lastCutUpTo(const std::string& text, std::size_t limit) {
  std::size_t at = 0;
  for (std::size_t next = 0; at < text.size() && (next = unitEnd(text, at)) <= limit; at = next) {
  }
  return at;
}

// The first place at least `from` where `text` may be cut.
std::size_t firstCutFrom(const std::string& text, std::size_t from) {
  std::size_t at = 0;
  while (at < from) at = unitEnd(text, at);
  return at;
}

// `text` cut to at most `longest` bytes by an ellipsis at its end, between
// characters and escapes.
std::string cutAtEnd(const std::string& text, std::size_t longest) {
  if (text.size() <= longest) return text;
  return text.substr(0, lastCutUpTo(text, longest > ellipsis.size() ? longest - ellipsis.size() : 0)) + ellipsis;
}

// `reason` escaped, with each of `names` in it shortened: at each place, the
// longest name that begins there.
std::string reasonWithNamesShortened(const std::string& reason, const std::vector<std::string>& names) {
  std::string shown;
  for (std::size_t from = 0;;) {
    std::size_t at = std::string::npos, length = 0;
    for (const std::string& name : names) {
      const std::size_t found = name.empty() ? std::string::npos : reason.find(name, from);
      if (found < at || (found == at && found != std::string::npos && name.size() > length)) {
        at = found;
        length = name.size();
      }
    }
    shown += FileListMessage::escaped(reason.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return shown;
    shown += FileListMessage::shownName(reason.substr(at, length), FileListMessage::longestNameInReason);
    from = at + length;
  }
}

}  // namespace

void FileListMessage::add(const std::string& file, const std::string& reason,
                          std::vector<std::string> namedInReason) {
  namedInReason.push_back(file);
  files.push_back({file, reason, std::move(namedInReason)});
}

std::string FileListMessage::escaped(const std::string& text) {
  std::string shown;
  for (std::size_t at = 0; at < text.size(); at += appendEscaped(text, at, shown)) {
  }
  return shown;
}

std::string FileListMessage::shortened(const std::string& text, std::size_t longest) {
  if (text.size() <= longest) return text;
  const std::size_t kept = longest > ellipsis.size() ? longest - ellipsis.size() : 0;
  // The end holds a file's name, so it keeps the larger share.
  const std::size_t headShare = kept / 3;
  return text.substr(0, lastCutUpTo(text, headShare)) + ellipsis +
         text.substr(firstCutFrom(text, text.size() - (kept - headShare)));
}

std::string FileListMessage::shown() const {
  std::string text;
  bool cut = files.size() > shownFiles;
  for (std::size_t i = 0; i < files.size() && i < shownFiles; ++i) {
    const Named& named = files[i];
    const std::string reason =
        cutAtEnd(reasonWithNamesShortened(named.reason, named.namedInReason), longestShownReason);
    const std::string file = shownName(named.file, longestShownName);
    cut = cut || file != escaped(named.file) || reason != escaped(named.reason);
    text += line(file, reason);
  }
  if (files.size() > shownFiles)
    text += "\nand " + std::to_string(files.size() - shownFiles) + " more; the whole list is on standard output.";
  else if (cut)
    text += "\nThe whole list is on standard output.";
  return text;
}

std::string FileListMessage::whole() const {
  std::string text;
  for (const Named& named : files) text += line(named.file, named.reason);
  return text;
}
