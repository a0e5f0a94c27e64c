/*
 * Checks how LeftOutPictures turns each recorded reason for skipping a picture into one message: a
 * heading with the count, then one line per picture in the order recorded. The full list also goes
 * to the stream given to message. With many pictures the message lists only some and counts the
 * rest, while the stream still gets every line.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "FileListMessage.h"
#include "FileText.h"
#include "LeftOutPictures.h"

namespace {

// Every way a picture can be left out is named with its picture and why, in
// the order met, under one heading; the whole list goes to the stream given.
TEST(LeftOutPicturesTest, NamesEachPictureWithWhyItWasLeftOut) {
  LeftOutPictures leftOut;
  leftOut.annotationMissing("/img/a.png", "/xml/a.xml");
  leftOut.annotationUnreadable("/img/b.png", "/xml/b.xml", "Document not well-formed");
  leftOut.pictureRefused("/img/c.png", "The picture /img/c.png cannot be opened: it is not a regular file.");
  leftOut.failed("/img/d.png", "std::bad_alloc");
  std::ostringstream wholeList;
  const std::string message = leftOut.message(wholeList);
  EXPECT_EQ(linesOf(message),
            (std::vector<std::string>{
                "4 pictures were left out of the training:",
                "/img/a.png: its annotation file /xml/a.xml does not exist.",
                "/img/b.png: its annotation file /xml/b.xml cannot be read: Document not well-formed.",
                "/img/c.png: The picture /img/c.png cannot be opened: it is not a regular file.",
                "/img/d.png: it could not be used: std::bad_alloc.",
            }));
  // When nothing is cut, the stream receives the returned message followed by a newline.
  EXPECT_EQ(wholeList.str(), message + "\n");

  LeftOutPictures one;
  one.annotationMissing("/img/a.png", "/xml/a.xml");
  std::ostringstream ignored;
  // With a single picture the heading is singular and gives no count.
  EXPECT_EQ(linesOf(one.message(ignored)).front(), "This picture was left out of the training:");
}

TEST(LeftOutPicturesTest, ManyPicturesShowTheFirstAndCountTheRest) {
  LeftOutPictures leftOut;
  for (int i = 0; i < 300; ++i)
    leftOut.annotationMissing("/img/p" + std::to_string(i) + ".png", "/xml/p" + std::to_string(i) + ".xml");
  std::ostringstream wholeList;
  const std::vector<std::string> shown = linesOf(leftOut.message(wholeList));
  // The heading and the closing "and N more" line come on top of the listed pictures: 300 recorded
  // minus 295 counted means five are listed.
  ASSERT_EQ(shown.size(), FileListMessage::shownFiles + 2);
  EXPECT_EQ(shown.front(), "300 pictures were left out of the training:");
  EXPECT_EQ(shown.back(), "and 295 more; the whole list is on standard output.");
  const std::vector<std::string> whole = linesOf(wholeList.str());
  // The stream is never cut: the heading plus all 300 lines.
  ASSERT_EQ(whole.size(), 301u);
  EXPECT_EQ(whole.back(), "/img/p299.png: its annotation file /xml/p299.xml does not exist.");
}

}  // namespace
