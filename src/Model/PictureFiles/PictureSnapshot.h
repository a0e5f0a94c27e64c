#ifndef PICTURESNAPSHOT_H
#define PICTURESNAPSHOT_H

#include <cstdint>
#include <memory>
#include <string>

#include "RegularFileRead.h"

// A picture file from anyone, copied once into an anonymous file in memory
// that nobody can change afterwards (sealed against writing, growing and
// shrinking), so that every check of the picture and its decoder read the
// very same bytes, whatever happens to the file meanwhile. Only the bytes a
// decoder may read are copied (a JPEG's or a PNG's as far as its end).
// Before a byte is copied the file is refused at once when it is not a
// regular file (RegularFileRead), when its first bytes tell a format the
// analyses do not read, or when those bytes are more than the memory a
// picture may use.
class PictureSnapshot {
 public:
  PictureSnapshot(std::string path, std::uint64_t limitBytes);
  ~PictureSnapshot();
  PictureSnapshot(const PictureSnapshot&) = delete;
  PictureSnapshot& operator=(const PictureSnapshot&) = delete;

  // The name the user gave, which messages name.
  const std::string& path() const { return picturePath; }
  // Why the picture was refused, as a user can read it, naming the file;
  // empty otherwise.
  const std::string& refusal() const { return refusalReason; }
  // Why there is no copy although nothing refused it (the file cannot be
  // opened or read, or memory for the copy is lacking); empty otherwise.
  const std::string& failure() const { return failureReason; }
  // The copy, opened as a regular file for the checks; null without one.
  const Model::RegularFileRead* copy() const { return opened.get(); }
  // A name that leads to the copy, for a decoder that takes names; empty
  // without one.
  std::string name() const;

 private:
  void copyFrom(Model::RegularFileRead& file, std::uint64_t length);

  std::string picturePath;
  std::string refusalReason;
  std::string failureReason;
  int descriptor = -1;
  std::unique_ptr<Model::RegularFileRead> opened;
};

#endif
