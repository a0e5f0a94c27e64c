/*
 * Writes the heading and every unread file in full to the stream, and answers the same heading,
 * with the CSV name shortened, followed by the list the message box shows.
 */
#include "UnreadAnnotations.h"

namespace {

std::string heading(const std::string& csvFile) {
  return "The sample CSV " + csvFile + " was written without the annotation files that could not be read:";
}

}  // namespace

std::string UnreadAnnotations::message(const std::string& csvFile, std::ostream& wholeList) const {
  wholeList << heading(csvFile) << files.whole() << std::endl;
  return heading(FileListMessage::shownName(csvFile, FileListMessage::longestShownName)) + files.shown();
}
