#include "RunFolder.h"

#include <utility>

namespace fs = std::filesystem;

RunFolder::RunFolder(const fs::path& workingFolder, const fs::path& executable, std::string file)
    : requiredFile(std::move(file)) {
  const fs::path programFolder = executable.parent_path();
  if (!workingFolder.empty())
    looked.push_back({workingFolder == programFolder ? "the working folder, which is the program's folder"
                                                     : "the working folder",
                      workingFolder});
  if (!programFolder.empty() && programFolder != workingFolder)
    looked.push_back({"the program's folder", programFolder});
  // The working folder comes first, so that a run folder the user starts
  // the program in is used, whatever executable started.
  for (const Place& place : looked) {
    std::error_code unreadable;
    if (fs::is_regular_file(place.folder / requiredFile, unreadable)) {
      chosen = place.folder;
      return;
    }
  }
}

std::string RunFolder::missingFileMessage() const {
  std::string message = "The program's file " + requiredFile + " was not found: ";
  if (looked.empty()) return message + "neither the working folder nor the program's folder could be told.";
  message += "it was looked for";
  for (std::size_t i = 0; i < looked.size(); ++i) {
    const fs::path file = (looked[i].folder / requiredFile).lexically_normal();
    message += std::string(i > 0 ? ", and" : "") + " in " + looked[i].name + ", as " + file.string();
  }
  return message + ".";
}
