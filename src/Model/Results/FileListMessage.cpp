#include "FileListMessage.h"

#include <utility>

namespace {

const std::string ellipsis = "\xE2\x80\xA6";

bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A reason cut short ends in its ellipsis, not a full stop.
std::string line(const std::string& file, const std::string& reason) {
  return "\n" + file + ": " + reason + (endsWith(reason, ellipsis) ? "" : ".");
}

// `text` with every `name` in it replaced by `shown`.
std::string replacedAll(std::string text, const std::string& name, const std::string& shown) {
  if (name.empty() || name == shown) return text;
  for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + shown.size()))
    text.replace(at, name.size(), shown);
  return text;
}

// `text` cut to at most `longest` bytes by an ellipsis at its end, between
// characters.
std::string cutAtEnd(const std::string& text, std::size_t longest) {
  if (text.size() <= longest) return text;
  std::size_t end = longest > ellipsis.size() ? longest - ellipsis.size() : 0;
  while (end > 0 && continuationByte(text[end])) --end;
  return text.substr(0, end) + ellipsis;
}

}  // namespace

void FileListMessage::add(const std::string& file, const std::string& reason,
                          std::vector<std::string> namedInReason) {
  namedInReason.push_back(file);
  files.push_back({file, reason, std::move(namedInReason)});
}

std::string FileListMessage::shortened(const std::string& text, std::size_t longest) {
  if (text.size() <= longest) return text;
  const std::size_t kept = longest > ellipsis.size() ? longest - ellipsis.size() : 0;
  // The end holds a file's name, so it keeps the larger share.
  std::size_t headEnd = kept / 3;
  std::size_t tailStart = text.size() - (kept - headEnd);
  while (headEnd > 0 && continuationByte(text[headEnd])) --headEnd;
  while (tailStart < text.size() && continuationByte(text[tailStart])) ++tailStart;
  return text.substr(0, headEnd) + ellipsis + text.substr(tailStart);
}

std::string FileListMessage::shown() const {
  std::string text;
  bool cut = files.size() > shownFiles;
  for (std::size_t i = 0; i < files.size() && i < shownFiles; ++i) {
    const Named& named = files[i];
    std::string reason = named.reason;
    for (const std::string& name : named.namedInReason)
      reason = replacedAll(reason, name, shortened(name, longestNameInReason));
    reason = cutAtEnd(reason, longestShownReason);
    const std::string file = shortened(named.file, longestShownName);
    cut = cut || file != named.file || reason != named.reason;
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
