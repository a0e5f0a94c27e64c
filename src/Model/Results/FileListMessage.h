#ifndef FILELISTMESSAGE_H
#define FILELISTMESSAGE_H

#include <cstddef>
#include <string>
#include <vector>

// Files named to the user each with why, for a message box that has to fit a
// screen 768 pixels high with its OK button: the box shows the first few
// files, each name and reason escaped and shortened in the middle where long,
// and says when the whole list, which may hold hundreds of files, is only on
// standard output. The bounds hold for names that wrap over several lines,
// even of the widest letters, and for names that hold line breaks, which are
// shown escaped.
class FileListMessage {
 public:
  static constexpr std::size_t shownFiles = 5;
  // In bytes, the ellipsis included.
  static constexpr std::size_t longestShownName = 80;
  static constexpr std::size_t longestNameInReason = 48;
  static constexpr std::size_t longestShownReason = 140;

  // `reason` may name files: the file itself, and those of `namedInReason`,
  // which are shortened within it where long.
  void add(const std::string& file, const std::string& reason, std::vector<std::string> namedInReason = {});
  bool empty() const { return files.empty(); }
  std::size_t size() const { return files.size(); }

  // A line "file: reason." for each of the first shownFiles files, its texts
  // escaped: a long name shortened in the middle, the files named in its
  // reason likewise, and a reason still long cut at its end; then, when a
  // file is not shown or a text was shortened, a line that says how many are
  // not shown and that the whole list is on standard output. Each line
  // begins with a line break.
  std::string shown() const;
  // A line for every file, in full and as it is; each line begins with a
  // line break.
  std::string whole() const;

  // `text` with what would break its line or is no text written as an
  // escape, so that it shows on one line: a line feed as "\n", a carriage
  // return as "\r", a tab as "\t", another control character of ASCII or a
  // byte that is no UTF-8 as "\xHH", a control character beyond ASCII and
  // the line and paragraph separators as "\uHHHH", and the backslash itself
  // as "\\", so that an escape is never taken for a name's own characters.
  static std::string escaped(const std::string& text);

  // `text` cut to at most `longest` bytes by an ellipsis in its middle, so
  // that the start and the end (a file's folder and name) stay; never cut
  // inside a character or inside an escape of `escaped`.
  static std::string shortened(const std::string& text, std::size_t longest);

  // A file's name as a message shows it: escaped, then shortened to at most
  // `longest` bytes.
  static std::string shownName(const std::string& file, std::size_t longest) {
    return shortened(escaped(file), longest);
  }

 private:
  struct Named {
    std::string file;
    std::string reason;
    std::vector<std::string> namedInReason;
  };
  std::vector<Named> files;
};

#endif
