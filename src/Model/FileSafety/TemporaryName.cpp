/*
 * Makes and recognises the names a save keeps files under beside their target: the target's name,
 * cut to fit the folder's name limit, then the mark and six letters drawn from the 62-character
 * alphabet. claim draws random names and hands them to a caller's create function until one is
 * free. isFor and leftovers rebuild the same stem through stem(), so a name claim made is matched
 * again later. removeLeftovers deletes whatever leftovers lists.
 */
#include "TemporaryName.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>

namespace fs = std::filesystem;

namespace {

constexpr char mark[] = ".saving-";
constexpr std::size_t randomLetters = 6;
constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// The start of every temporary name for `file` in `folder`: a name of the
// longest length the folder takes leaves room for the random part.
std::string stem(const std::string& folder, const std::string& file) {
  const long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
  // Leaves room for the mark (8 bytes) and the random part (6): with a limit of 255, room is 241,
  // so a 300-byte file name is cut to 241 bytes and the whole name is 255 bytes long.
  const std::size_t room =
      static_cast<std::size_t>(limit > 0 ? limit : NAME_MAX) - (sizeof mark - 1) - randomLetters;
  std::size_t length = std::min(file.size(), room);
  // Cut between characters, not inside one.
  while (length > 0 && length < file.size() && (static_cast<unsigned char>(file[length]) & 0xC0) == 0x80) --length;
  return file.substr(0, length) + mark;
}

// Whether `name` is `start` followed by the random part.
bool continuesWithRandomPart(const std::string& name, const std::string& start) {
  // The exact length means nothing may follow the random part. The check against '\0' is needed
  // because strchr also finds the string's terminator.
  return name.size() == start.size() + randomLetters && name.compare(0, start.size(), start) == 0 &&
         std::all_of(name.begin() + static_cast<std::ptrdiff_t>(start.size()), name.end(),
                     [](char c) { return c != '\0' && std::strchr(letters, c) != nullptr; });
}

}  // namespace

std::string TemporaryName::claim(const std::string& target, const std::function<bool(const std::string&)>& create) {
  std::random_device seed;
  std::mt19937 random(seed());
  // sizeof counts the terminating null, so the indices 0 to 61 cover the 62 letters.
  std::uniform_int_distribution<int> pick(0, sizeof letters - 2);
  const fs::path path(target);
  const std::string folder = path.parent_path().string();
  const std::string start = folder + "/" + stem(folder, path.filename().string());
  // Only a taken name (EEXIST) is retried. After 100 taken names, "" is returned with errno still
  // EEXIST.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = start;
    for (std::size_t i = 0; i < randomLetters; ++i) name += letters[pick(random)];
    if (create(name)) return name;
    if (errno != EEXIST) return "";
  }
  return "";
}

bool TemporaryName::isFor(const std::string& folder, const std::string& file, const std::string& name) {
  return continuesWithRandomPart(name, stem(folder, file));
}

std::optional<std::vector<std::string>> TemporaryName::leftovers(const std::string& folder,
                                                                 const std::vector<std::string>& files) {
  // The listing is closed by closedir on every return.
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(folder.c_str()), closedir);
  if (!listing) return std::nullopt;
  // The folder's name limit is asked once, not for every name listed.
  std::vector<std::string> starts;
  for (const std::string& file : files) starts.push_back(stem(folder, file));
  std::vector<std::string> found;
  while (const dirent* entry = readdir(listing.get())) {
    const std::string name = entry->d_name;
    if (std::any_of(starts.begin(), starts.end(),
                    [&name](const std::string& start) { return continuesWithRandomPart(name, start); }))
      found.push_back(name);
  }
  return found;
}

void TemporaryName::removeLeftovers(const std::string& folder, const std::vector<std::string>& files) {
  // A folder that cannot be listed removes nothing, and unlink failures are ignored.
  for (const std::string& name : leftovers(folder, files).value_or(std::vector<std::string>()))
    unlink((folder + "/" + name).c_str());
}
