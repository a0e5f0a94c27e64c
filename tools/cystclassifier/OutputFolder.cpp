/*
 * Decides, from what a folder already holds or how its path ends, whether the generator writes
 * Cavitra's data there, writes a bare cyst classifier, or refuses. The presence checks look only
 * at names directly inside the folder. given weighs signs of a classifier against signs of data.
 * givenAsClassifier refuses only a folder that holds data and no classifier file.
 */
#include "OutputFolder.h"

#include <filesystem>
#include <vector>

#include "OpticalClassifierCyst.h"
#include "ReplacementJournal.h"

namespace fs = std::filesystem;

namespace defaultcyst {

namespace {

constexpr const char* startPicture = "liver2.ppm";
constexpr const char* iconFolder = "Iconos";

bool holdsAny(const fs::path& folder, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    std::error_code error;
    // symlink_status counts even a dangling link as present. A missing folder or name yields a
    // not-found status, not an exception.
    if (fs::exists(fs::symlink_status(folder / name, error))) return true;
  }
  return false;
}

bool holdsData(const fs::path& folder) { return holdsAny(folder, {"classifier", startPicture, iconFolder}); }

bool holdsClassifier(const fs::path& folder) {
  std::vector<std::string> names = OpticalClassifierCyst::files();
  names.emplace_back(ReplacementJournal::fileName);
  return holdsAny(folder, names);
}

bool namedAsClassifier(const fs::path& folder) {
  std::error_code error;
  fs::path path = fs::absolute(folder, error).lexically_normal();
  // A trailing separator, as in "out/classifier/cyst/", leaves an empty filename; stepping to the
  // parent gives "cyst" for the comparison below.
  if (!path.has_filename()) path = path.parent_path();
  return path.filename() == fs::path(OpticalClassifierCyst::defaultFolder).filename() &&
         path.parent_path().filename() == fs::path(OpticalClassifierCyst::defaultFolder).parent_path();
}

const std::string howToChoose =
    "give --classifier <folder> to write a cyst classifier's four files there, or an empty folder for Cavitra's "
    "data";

}  // namespace

OutputFolder OutputFolder::given(const std::string& folder) {
  const bool classifier = holdsClassifier(folder) || namedAsClassifier(folder);
  const bool data = holdsData(folder);
  if (classifier && data)
    return {Kind::refused, folder + " holds both a cyst classifier's files and Cavitra's data; " + howToChoose};
  if (classifier) return {Kind::classifier, ""};
  std::error_code error;
  // The classifier case is decided first, so an empty folder whose path ends like the default
  // classifier folder is taken as a classifier.
  if (data || !fs::exists(folder, error) || fs::is_empty(folder, error)) return {Kind::data, ""};
  return {Kind::refused, folder + " holds neither a cyst classifier nor Cavitra's data; " + howToChoose};
}

OutputFolder OutputFolder::givenAsClassifier(const std::string& folder) {
  // A folder holding both data and classifier files is accepted here, though given would refuse
  // it.
  if (holdsData(folder) && !holdsClassifier(folder))
    return {Kind::refused, folder + " holds Cavitra's data, not a cyst classifier: its cyst classifier is " +
                               (fs::path(folder) / OpticalClassifierCyst::defaultFolder).string()};
  return {Kind::classifier, ""};
}

}  // namespace defaultcyst
