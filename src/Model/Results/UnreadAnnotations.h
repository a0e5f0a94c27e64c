#ifndef UNREADANNOTATIONS_H
#define UNREADANNOTATIONS_H

#include <string>
#include <vector>

// The annotation files of a sample export that could not be read, each with
// the reader's reason, in the order they were met. The export leaves them
// out of the CSV file, so the user is told about every one of them.
class UnreadAnnotations {
 public:
  void add(const std::string& file, const std::string& reason);
  bool empty() const { return files.empty(); }

  // Names the CSV file written and, one a line, every file left out of it
  // with its reason.
  std::string message(const std::string& csvFile) const;

 private:
  struct Unread {
    std::string file;
    std::string reason;
  };
  std::vector<Unread> files;
};

#endif
