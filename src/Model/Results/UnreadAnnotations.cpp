#include "UnreadAnnotations.h"

void UnreadAnnotations::add(const std::string& file, const std::string& reason) { files.push_back({file, reason}); }

std::string UnreadAnnotations::message(const std::string& csvFile) const {
  std::string text = "The sample CSV " + csvFile + " was written without the annotation files that could not be read:";
  for (const Unread& unread : files) text += "\n" + unread.file + ": " + unread.reason + ".";
  return text;
}
