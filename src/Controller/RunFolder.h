#ifndef RUNFOLDER_H
#define RUNFOLDER_H

#include <filesystem>
#include <string>
#include <vector>

// The folder whose files a program reads by relative paths (interface files,
// icons, start picture, default preferences and classifiers): the working
// folder when it holds them, else the folder of the program's executable, so
// that a program started by its full path or through a link from any folder
// (a desktop launcher starts it in the home folder) finds its own files. A
// folder holds them when it holds every one of the required files, given by
// paths relative to it: a folder that holds only the files the programs
// share is another program's run folder.
class RunFolder {
 public:
  // `workingFolder` and `executable` are absolute; an empty one (the system
  // could not tell it) is not looked in.
  RunFolder(const std::filesystem::path& workingFolder, const std::filesystem::path& executable,
            std::vector<std::string> files);

  bool found() const { return !chosen.empty(); }
  // The folder that holds the files; empty when none does.
  const std::filesystem::path& folder() const { return chosen; }
  // Names the required files that some place lacks, and for every place
  // looked in, the full paths of those it lacks.
  std::string missingFileMessage() const;

 private:
  struct Place {
    const char* name;
    std::filesystem::path folder;
    // The required files it lacks.
    std::vector<std::string> lacked;
  };

  std::vector<std::string> requiredFiles;
  std::vector<Place> looked;
  std::filesystem::path chosen;
};

#endif
