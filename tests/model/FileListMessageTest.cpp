#include <gtest/gtest.h>
#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "FileListMessage.h"
#include "FileText.h"
#include "UnreadAnnotations.h"

namespace {

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

const std::string ellipsis = "\xE2\x80\xA6";

// Whether `text` is UTF-8. A zero byte is a character of UTF-8, which glib
// refuses in a text of a given length.
bool validUtf8(std::string text) {
  std::replace(text.begin(), text.end(), '\0', ' ');
  return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
}

// Whether `shown` holds no character that breaks or moves its line: no
// control character and no line or paragraph separator.
bool onOneLine(const std::string& shown) {
  for (const char* at = shown.c_str(); *at != '\0'; at = g_utf8_next_char(at)) {
    const gunichar character = g_utf8_get_char(at);
    if (g_unichar_iscntrl(character) || character == 0x2028 || character == 0x2029) return false;
  }
  return true;
}

// Whether every backslash of `shown` begins a whole escape.
bool wholeEscapes(const std::string& shown) {
  for (std::size_t at = shown.find('\\'); at != std::string::npos; at = shown.find('\\', at)) {
    const char kind = at + 1 < shown.size() ? shown[at + 1] : '\0';
    const std::size_t digits = kind == 'x' ? 2 : kind == 'u' ? 4 : 0;
    if (digits == 0 && std::string("nrt\\").find(kind) == std::string::npos) return false;
    if (shown.size() < at + 2 + digits) return false;
    for (std::size_t i = 0; i < digits; ++i)
      if (!g_ascii_isxdigit(shown[at + 2 + i])) return false;
    at += 2 + digits;
  }
  return true;
}

// A path of `depth` folders named long, ending in `name`.
std::string deepPath(int depth, const std::string& name) {
  std::string path;
  for (int i = 0; i < depth; ++i) path += "/a-folder-with-a-rather-long-name-" + std::to_string(i);
  return path + "/" + name;
}

TEST(FileListMessageTest, ShortensInTheMiddleKeepingBothEndsAndWholeCharacters) {
  const std::string accented = "/donn\xC3\xA9" "es/\xC3\xA9" "chantillon-\xC3\xA9t\xC3\xA9-\xC3\xA0-\xC3\xA9tudier.xml";
  const struct {
    std::string text;
    std::size_t longest;
    std::string expected;  // empty: only the bounds are checked
  } cases[] = {
      {"/img/a.png", 80, "/img/a.png"},
      {std::string(80, 'x'), 80, std::string(80, 'x')},
      {"0123456789abcdefghij", 11, "01" + ellipsis + "efghij"},
      {deepPath(6, "section-0017.png"), 80, ""},
      {accented + accented + accented, 40, ""},
      {std::string(100, 'x'), 2, ellipsis},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " to " + std::to_string(c.longest));
    const std::string shown = FileListMessage::shortened(c.text, c.longest);
    if (!c.expected.empty()) {
      EXPECT_EQ(shown, c.expected);
    }
    EXPECT_LE(shown.size(), std::max(c.longest, ellipsis.size()));
    EXPECT_TRUE(g_utf8_validate(shown.data(), static_cast<gssize>(shown.size()), nullptr)) << shown;
    if (c.text.size() > c.longest && c.longest > ellipsis.size() + 6) {
      EXPECT_EQ(shown.compare(0, 1, c.text, 0, 1), 0) << shown;
      // The file's name, at the end, is kept rather than its folders.
      const std::string name = c.text.substr(c.text.size() - 6);
      EXPECT_TRUE(endsWith(shown, name)) << shown;
    }
  }
}

// Hundreds of files with long paths: the message names the first few, each
// within its bounds, and says how many more there are; the whole list holds
// every file in full.
TEST(FileListMessageTest, ShowsTheFirstFilesWithinBoundsAndListsAllInTheWholeList) {
  FileListMessage list;
  std::vector<std::string> files;
  const std::string cause = " of the file, which was cut short when it was copied here from the microscope's own disk";
  for (int i = 0; i < 300; ++i) {
    files.push_back(deepPath(8, "section-" + std::to_string(i) + ".xml"));
    list.add(files.back(),
             "Document not well-formed, premature end of data in tag Poligonos line " + std::to_string(i) + cause);
  }
  const std::vector<std::string> shown = linesOf(list.shown());
  ASSERT_EQ(shown.size(), FileListMessage::shownFiles + 2) << list.shown();
  EXPECT_EQ(shown[0], "");
  for (std::size_t i = 1; i <= FileListMessage::shownFiles; ++i) {
    EXPECT_LE(shown[i].size(), FileListMessage::longestShownName + 2 + FileListMessage::longestShownReason + 1)
        << shown[i];
    EXPECT_NE(shown[i].find("section-" + std::to_string(i - 1) + ".xml: Document not well-formed"), std::string::npos)
        << shown[i];
  }
  EXPECT_EQ(shown.back(), "and 295 more; the whole list is on standard output.");

  const std::vector<std::string> whole = linesOf(list.whole());
  ASSERT_EQ(whole.size(), 301u);
  for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(whole[i + 1].rfind(files[i] + ": Document", 0), 0u);
}

TEST(FileListMessageTest, AShortListIsShownWholeAndAShortenedOneSaysWhereTheWholeIs) {
  FileListMessage list;
  for (int i = 0; i < static_cast<int>(FileListMessage::shownFiles); ++i)
    list.add("/xml/f" + std::to_string(i) + ".xml", "the file does not exist");
  EXPECT_EQ(list.shown(), list.whole());
  EXPECT_EQ(linesOf(list.shown()).back(), "/xml/f4.xml: the file does not exist.");

  FileListMessage one;
  one.add(deepPath(4, "f.xml"), "the file does not exist");
  EXPECT_EQ(linesOf(one.shown()).back(), "The whole list is on standard output.");
}

// A reason keeps its start: the files it names are shortened first, and
// what is still too long is cut at its end.
TEST(FileListMessageTest, AReasonKeepsItsStartWithTheFilesItNamesShortened) {
  const std::string picture = deepPath(3, "section-7.png"), annotation = deepPath(3, "section-7.xml");
  const std::string refusal = "Document not well-formed. Line 2, column 5984 (fatal): Couldn't find end of Start Tag";
  FileListMessage list;
  list.add(picture, "its annotation file " + annotation + " cannot be read: " + refusal + " FPoint", {annotation});
  list.add(picture, "The picture " + picture + " is incomplete: the file ends before the picture does");
  const std::vector<std::string> shown = linesOf(list.shown());
  ASSERT_EQ(shown.size(), 4u) << list.shown();
  const std::string name = FileListMessage::shortened(picture, FileListMessage::longestShownName);
  const std::string unread = name + ": its annotation file " +
                             FileListMessage::shortened(annotation, FileListMessage::longestNameInReason) +
                             " cannot be read: Document not well-formed";
  EXPECT_EQ(shown[1].rfind(unread, 0), 0u) << shown[1];
  EXPECT_TRUE(endsWith(shown[1], "\xE2\x80\xA6")) << shown[1];
  EXPECT_LE(shown[1].size(), name.size() + 2 + FileListMessage::longestShownReason);
  EXPECT_EQ(shown[2], name + ": The picture " +
                          FileListMessage::shortened(picture, FileListMessage::longestNameInReason) +
                          " is incomplete: the file ends before the picture does.");
  EXPECT_EQ(shown[3], "The whole list is on standard output.");
}

// The sample CSV's message has the bounds of every list, and its whole list
// goes to the stream it is given.
TEST(FileListMessageTest, TheSampleCsvMessageIsBoundedAndItsWholeListWritten) {
  UnreadAnnotations unread;
  for (int i = 0; i < 30; ++i) unread.add(deepPath(5, "s" + std::to_string(i) + ".xml"), "the file does not exist");
  const std::string csv = deepPath(5, "sample.csv");
  std::ostringstream wholeList;
  const std::vector<std::string> shown = linesOf(unread.message(csv, wholeList));
  ASSERT_EQ(shown.size(), FileListMessage::shownFiles + 2);
  EXPECT_EQ(shown[0], "The sample CSV " + FileListMessage::shortened(csv, FileListMessage::longestShownName) +
                          " was written without the annotation files that could not be read:");
  EXPECT_EQ(shown.back(), "and 25 more; the whole list is on standard output.");
  const std::vector<std::string> whole = linesOf(wholeList.str());
  ASSERT_EQ(whole.size(), 31u);
  EXPECT_EQ(whole[0], "The sample CSV " + csv + " was written without the annotation files that could not be read:");
  EXPECT_EQ(whole[30], deepPath(5, "s29.xml") + ": the file does not exist.");
}

// A name's line breaks and other control characters, and bytes that are no
// text, show as escapes, so that each file keeps to its line, in the name and
// where a reason names it; standard output gets every text as it is.
TEST(FileListMessageTest, NamesAreShownEscapedOnOneLineEachAndWrittenWhole) {
  const struct {
    std::string name;
    std::string shown;
  } names[] = {
      {"/img/a.png", "/img/a.png"},
      {"/img/two\nlines.png", "/img/two\\nlines.png"},
      {"/img/tab\tand\rreturn.png", "/img/tab\\tand\\rreturn.png"},
      {"/img/bell\x07\x1B\x7F.png", "/img/bell\\x07\\x1B\\x7F.png"},
      {std::string("/img/zero\0.png", 14), "/img/zero\\x00.png"},
      {"/img/back\\slash\\n.png", "/img/back\\\\slash\\\\n.png"},
      {"/img/next\xC2\x85line\xE2\x80\xA8sep\xE2\x80\xA9par.png", "/img/next\\u0085line\\u2028sep\\u2029par.png"},
      {"/img/\xC3\xA9t\xC3\xA9 \xE2\x80\xA6 \xF0\x9F\x98\x80.png",
       "/img/\xC3\xA9t\xC3\xA9 \xE2\x80\xA6 \xF0\x9F\x98\x80.png"},
      {"/img/latin1-\xE9t\xE9.png", "/img/latin1-\\xE9t\\xE9.png"},
      {"/img/cut-\xE2\x80", "/img/cut-\\xE2\\x80"},
  };
  const std::string refusal = " cannot be opened: it is not a regular file";
  for (const auto& c : names) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(FileListMessage::escaped(c.name), c.shown);
    FileListMessage list;
    list.add(c.name, "The picture " + c.name + refusal);
    EXPECT_EQ(linesOf(list.shown()),
              (std::vector<std::string>{"", c.shown + ": The picture " + c.shown + refusal + "."}));
    EXPECT_EQ(list.whole(), "\n" + c.name + ": The picture " + c.name + refusal + ".");
  }

  FileListMessage parsed;
  parsed.add("/xml/a\n.xml", "Document not well-formed\n\tat line 2");
  EXPECT_EQ(parsed.shown(), "\n/xml/a\\n.xml: Document not well-formed\\n\\tat line 2.");

  UnreadAnnotations unread;
  unread.add("/xml/a\n.xml", "the file does not exist");
  std::ostringstream wholeList;
  const std::string shown = unread.message("/out/sample\n2.csv", wholeList);
  EXPECT_EQ(shown, "The sample CSV /out/sample\\n2.csv was written without the annotation files that could not be "
                   "read:\n/xml/a\\n.xml: the file does not exist.");
  EXPECT_EQ(wholeList.str(), "The sample CSV /out/sample\n2.csv was written without the annotation files that could "
                             "not be read:\n/xml/a\n.xml: the file does not exist.\n");
}

// Seeded random texts of printable ASCII (the backslash and the letters of
// escapes among it), characters of 2, 3 and 4 bytes (the control characters
// beyond ASCII, the line separators and the ellipsis among them), control
// characters of ASCII and, where asked, bytes that are no UTF-8.
class RandomTexts {
 public:
  explicit RandomTexts(std::uint32_t seed) : random(seed) {}

  std::size_t below(std::size_t bound) { return random() % bound; }

  std::string text(std::size_t pieces, bool withStrayBytes) {
    std::string text;
    for (std::size_t i = 0; i < pieces; ++i) text += piece(withStrayBytes);
    return text;
  }

 private:
  std::string piece(bool withStrayBytes) {
    static const std::string ascii = "/.-_ azAZ09xuntr\\\\";
    static const gunichar chosen[] = {0x80, 0x85, 0x9F, 0xA0, 0xE9, 0x2026, 0x2028, 0x2029, 0xFEFF, 0x1F600};
    switch (below(withStrayBytes ? 8 : 7)) {
      case 0:
      case 1:
        return std::string(1, ascii[below(ascii.size())]);
      case 2:
        return utf8(static_cast<gunichar>(0x80 + below(0x800 - 0x80)));
      case 3: {
        gunichar character = 0;
        do character = static_cast<gunichar>(0x800 + below(0x10000 - 0x800));
        while (character >= 0xD800 && character <= 0xDFFF);
        return utf8(character);
      }
      case 4:
        return utf8(static_cast<gunichar>(0x10000 + below(0x110000 - 0x10000)));
      case 5: {
        const std::size_t control = below(0x21);
        return std::string(1, static_cast<char>(control == 0x20 ? 0x7F : control));
      }
      case 6:
        return utf8(chosen[below(sizeof chosen / sizeof chosen[0])]);
      default:
        return std::string(1, static_cast<char>(0x80 + below(0x80)));
    }
  }

  static std::string utf8(gunichar character) {
    char bytes[6];
    return std::string(bytes, static_cast<std::size_t>(g_unichar_to_utf8(character, bytes)));
  }

  std::mt19937 random;
};

// Whether `shown` is a start, an ellipsis and an end, of which `isStart` and
// `isEnd` tell whether they may be.
template <class IsStart, class IsEnd>
bool keepsBothEnds(const std::string& shown, IsStart isStart, IsEnd isEnd) {
  for (std::size_t at = shown.find(ellipsis); at != std::string::npos; at = shown.find(ellipsis, at + 1)) {
    if (isStart(shown.substr(0, at)) && isEnd(shown.substr(at + ellipsis.size()))) return true;
  }
  return false;
}

// Over many texts and limits: a text shortened is within its limit, keeps a
// start and an end of the text, loses no more at each than a character or
// an escape, and is UTF-8 whenever the text was.
TEST(FileListMessageTest, AnyTextShortenedKeepsBothEndsWithinItsLimitAndCutsNoCharacter) {
  RandomTexts random(20240611);
  for (int round = 0; round < 3000; ++round) {
    const std::string text = random.text(random.below(100), round % 4 == 0);
    const std::size_t longest = random.below(text.size() + 4);
    SCOPED_TRACE(testing::PrintToString(text) + " to " + std::to_string(longest));
    const std::string shown = FileListMessage::shortened(text, longest);
    if (text.size() <= longest) {
      EXPECT_EQ(shown, text);
      continue;
    }
    EXPECT_LE(shown.size(), std::max(longest, ellipsis.size()));
    EXPECT_GE(shown.size() + 10, longest);
    if (validUtf8(text)) {
      EXPECT_TRUE(validUtf8(shown)) << testing::PrintToString(shown);
    }
    const bool kept = keepsBothEnds(
        shown, [&](const std::string& start) { return text.compare(0, start.size(), start) == 0; },
        [&](const std::string& end) { return endsWith(text, end); });
    EXPECT_TRUE(kept) << testing::PrintToString(shown);
  }
}

// Over many names and limits: a name is escaped before it is shortened, so
// what is shown is within the limit, on one line, and UTF-8 whatever the
// name, and keeps whole escapes of a start and an end of the name.
TEST(FileListMessageTest, AnyNameShownIsEscapedThenShortenedBetweenEscapes) {
  RandomTexts random(7);
  for (int round = 0; round < 1500; ++round) {
    const std::string name = random.text(random.below(50), round % 3 == 0);
    const std::string escaped = FileListMessage::escaped(name);
    const std::size_t longest = random.below(escaped.size() + 4);
    SCOPED_TRACE(testing::PrintToString(name) + " to " + std::to_string(longest));
    const std::string shown = FileListMessage::shownName(name, longest);
    EXPECT_TRUE(validUtf8(shown) && onOneLine(shown) && wholeEscapes(shown)) << testing::PrintToString(shown);
    if (escaped.size() <= longest) {
      EXPECT_EQ(shown, escaped);
      continue;
    }
    EXPECT_LE(shown.size(), std::max(longest, ellipsis.size()));
    // The start and the end are those of the name, escaped whole.
    std::vector<std::string> starts, ends;
    for (std::size_t at = 0; at <= name.size(); ++at) {
      starts.push_back(FileListMessage::escaped(name.substr(0, at)));
      ends.push_back(FileListMessage::escaped(name.substr(at)));
    }
    const bool kept = keepsBothEnds(
        shown, [&](const std::string& start) { return std::find(starts.begin(), starts.end(), start) != starts.end(); },
        [&](const std::string& end) { return std::find(ends.begin(), ends.end(), end) != ends.end(); });
    EXPECT_TRUE(kept) << testing::PrintToString(shown);
  }
}

// Over many lists of names and reasons that name them: each file's line is
// within its bounds, on one line, UTF-8 with whole escapes, also where its
// reason is cut at its end.
TEST(FileListMessageTest, AnyListShownKeepsEachFileToALineWithinBoundsAndCutsNoCharacter) {
  RandomTexts random(1789);
  for (int round = 0; round < 400; ++round) {
    FileListMessage list;
    std::vector<std::string> files;
    const std::size_t count = 1 + random.below(FileListMessage::shownFiles + 2);
    for (std::size_t i = 0; i < count; ++i) {
      const bool strayBytes = random.below(3) == 0;
      files.push_back("/" + random.text(random.below(80), strayBytes));
      const std::string other = "/" + random.text(random.below(40), strayBytes);
      list.add(files.back(),
               random.text(random.below(40), strayBytes) + " " + files.back() + " " + other + " " +
                   random.text(random.below(80), strayBytes),
               {other});
    }
    const std::string shown = list.shown();
    SCOPED_TRACE(testing::PrintToString(shown));
    EXPECT_TRUE(validUtf8(shown));
    const std::vector<std::string> lines = linesOf(shown);
    const std::size_t fileLines = std::min(count, FileListMessage::shownFiles);
    ASSERT_GE(lines.size(), fileLines + 1);
    ASSERT_LE(lines.size(), fileLines + 2);
    for (std::size_t i = 0; i < fileLines; ++i) {
      const std::string& line = lines[i + 1];
      EXPECT_TRUE(onOneLine(line) && wholeEscapes(line)) << testing::PrintToString(line);
      EXPECT_LE(line.size(), FileListMessage::longestShownName + 2 + FileListMessage::longestShownReason + 1);
      EXPECT_EQ(line.rfind(FileListMessage::shownName(files[i], FileListMessage::longestShownName) + ": ", 0), 0u);
    }
  }
}

}  // namespace
