#ifndef FILEIDENTITIES_H
#define FILEIDENTITIES_H

#include <sys/stat.h>

#include <string>
#include <vector>

// Which file each of a few names of a folder stands for, and when that file
// was last changed, taken at one moment: compared with the same names taken
// later, it tells whether any of them was made, removed, replaced or changed
// in between. A name's file is told by its device and inode, its kind, link
// count and size, and the times of its last change of contents and of
// status; every rename, link and removal of a save changes one of these, so
// a file put back under its name after a link is not taken for the same.
class FileIdentities {
 public:
  // The files of the bare `names` in `folder`, links not followed.
  FileIdentities(const std::string& folder, const std::vector<std::string>& names);

  bool operator==(const FileIdentities& other) const;

 private:
  struct Identity {
    int error = 0;  // why the name could not be looked at (ENOENT where there is no such file), else 0
    struct stat status {};
  };

  std::vector<Identity> identities;
};

#endif
