#ifndef UNREADANNOTATIONS_H
#define UNREADANNOTATIONS_H

#include <ostream>
#include <string>

#include "FileListMessage.h"

// The annotation files of a sample export that could not be read, each with
// the reader's reason, in the order they were met. The export leaves them
// out of the CSV file, so the user is told about every one of them.
class UnreadAnnotations {
 public:
  void add(const std::string& file, const std::string& reason) { files.add(file, reason); }
  bool empty() const { return files.empty(); }

  // Names the CSV file written and the files left out of it with their
  // reasons, as many as a message box shows (FileListMessage); the same
  // with every file in full goes to `wholeList`.
  std::string message(const std::string& csvFile, std::ostream& wholeList) const;

 private:
  FileListMessage files;
};

#endif
