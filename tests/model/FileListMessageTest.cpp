#include <gtest/gtest.h>
#include <glib.h>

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

// A path of `depth` folders named long, ending in `name`.
std::string deepPath(int depth, const std::string& name) {
  std::string path;
  for (int i = 0; i < depth; ++i) path += "/a-folder-with-a-rather-long-name-" + std::to_string(i);
  return path + "/" + name;
}

TEST(FileListMessageTest, ShortensInTheMiddleKeepingBothEndsAndWholeCharacters) {
  const std::string ellipsis = "\xE2\x80\xA6";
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

}  // namespace
