#include "RunFolder.h"

#include <algorithm>
#include <utility>

namespace fs = std::filesystem;

namespace {

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i)
    text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
  return text;
}

}  // namespace

RunFolder::RunFolder(const fs::path& workingFolder, const fs::path& executable, std::vector<std::string> files)
    : requiredFiles(std::move(files)) {
  const fs::path programFolder = executable.parent_path();
  if (!workingFolder.empty())
    looked.push_back({workingFolder == programFolder ? "the working folder, which is the program's folder"
                                                     : "the working folder",
                      workingFolder,
                      {}});
  if (!programFolder.empty() && programFolder != workingFolder)
    looked.push_back({"the program's folder", programFolder, {}});
  // The working folder comes first, so that a run folder the user starts
  // the program in is used, whatever executable started.
  for (Place& place : looked) {
    for (const std::string& file : requiredFiles) {
      std::error_code unreadable;
      if (!fs::is_regular_file(place.folder / file, unreadable)) place.lacked.push_back(file);
    }
    if (place.lacked.empty()) {
      chosen = place.folder;
      return;
    }
  }
}

std::string RunFolder::missingFileMessage() const {
  const auto named = [](const std::vector<std::string>& files) {
    return files.size() == 1 ? "The program's file " + files.front() + " was"
                             : "The program's files " + listed(files) + " were";
  };
  if (looked.empty())
    return named(requiredFiles) + " not found: neither the working folder nor the program's folder could be told.";
  std::vector<std::string> missing;
  for (const std::string& file : requiredFiles) {
    const bool lackedSomewhere = std::any_of(looked.begin(), looked.end(), [&file](const Place& place) {
      return std::find(place.lacked.begin(), place.lacked.end(), file) != place.lacked.end();
    });
    if (lackedSomewhere) missing.push_back(file);
  }
  // Every place lacks something, else it would have been chosen: with one
  // file missing, every place lacks that one.
  const bool oneFile = missing.size() == 1;
  std::string message = named(missing) + (oneFile ? " not found: it was looked for" : " not all found in one folder:");
  for (std::size_t i = 0; i < looked.size(); ++i) {
    std::vector<std::string> paths;
    for (const std::string& file : looked[i].lacked)
      paths.push_back((looked[i].folder / file).lexically_normal().string());
    const std::string name = looked[i].name;
    // A name with a clause of its own closes it before the verb.
    const std::string lacks = name.find(',') != std::string::npos ? ", lacks " : " lacks ";
    message +=
        std::string(i > 0 ? ", and" : "") + (oneFile ? " in " + name + ", as " : " " + name + lacks) + listed(paths);
  }
  return message + ".";
}
