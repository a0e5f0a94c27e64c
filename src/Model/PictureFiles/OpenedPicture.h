#ifndef OPENEDPICTURE_H
#define OPENEDPICTURE_H

#include <string>

#include "RegularFileRead.h"

// A picture file from anyone, opened once for every check of the picture
// and for its decoder, which is handed the very descriptor opened: whatever
// the name comes to lead to meanwhile, they read the file that was opened,
// and nothing of it is copied. It is refused at once, before anything reads
// it, when it is not a regular file (RegularFileRead: opened without
// waiting), and when its first bytes tell a format the analyses do not read.
class OpenedPicture {
 public:
  explicit OpenedPicture(std::string path);
  OpenedPicture(const OpenedPicture&) = delete;
  OpenedPicture& operator=(const OpenedPicture&) = delete;

  // The name the user gave, which messages name.
  const std::string& path() const { return picturePath; }
  // Why the picture was refused, as a user can read it, naming the file;
  // empty otherwise.
  const std::string& refusal() const { return refusalReason; }
  // Why the file is not open although nothing refused it (it cannot be
  // opened or read); empty otherwise.
  const std::string& failure() const { return failureReason; }
  // The file opened, for the checks and the decoder; null when it was
  // refused or cannot be read.
  const Model::RegularFileRead* file() const {
    return refusalReason.empty() && opened.readable() ? &opened : nullptr;
  }

 private:
  std::string picturePath;
  std::string refusalReason;
  std::string failureReason;
  Model::RegularFileRead opened;
};

#endif
