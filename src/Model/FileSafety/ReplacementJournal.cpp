#include "ReplacementJournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <system_error>

#include "FileReplacement.h"
#include "RecordTakeOver.h"
#include "RegularFileRead.h"
#include "TemporaryName.h"

namespace fs = std::filesystem;

namespace {

constexpr char header[] = "replacement journal";
constexpr char ownerField[] = "owner ";
constexpr char targetField[] = "target ";
constexpr char newField[] = "new ";
constexpr char oldField[] = "old ";
constexpr char noOldFile[] = "no old file";
constexpr char end[] = "end";
// A journal lists a few files, each by up to three paths of at most 4096
// bytes; one longer than this is none the program wrote.
constexpr std::size_t largestJournal = std::size_t{1} << 20;

// Whether `path` names anything; false with errno set otherwise.
bool present(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0;
}

bool removed(const std::string& path) { return unlink(path.c_str()) == 0 || errno == ENOENT; }

// Gives `entry.target` back what it held before the switch, whichever of its
// steps were done (the old file moved aside or linked, the new one renamed
// over the target), then removes the kept names.
bool putBack(const ReplacementJournal::Entry& entry) {
  if (!entry.oldCopy.empty()) {
    if (present(entry.oldCopy)) {
      // A second link of the file the target still names is renamed over it
      // to no effect, so it is removed as well.
      if (std::rename(entry.oldCopy.c_str(), entry.target.c_str()) != 0 || !removed(entry.oldCopy)) return false;
    } else if (errno != ENOENT) {
      return false;
    }
  } else if (!present(entry.temporary)) {
    if (errno != ENOENT) return false;
    // The new contents took the name of a target that had no file.
    if (!removed(entry.target)) return false;
  }
  return removed(entry.temporary);
}

// Whether `path` is a folder that holds anything, or one whose contents
// cannot be listed.
bool folderWithFiles(const std::string& path) {
  std::error_code error;
  if (!fs::is_directory(fs::symlink_status(path, error))) return false;
  return !fs::is_empty(path, error) || error;
}

std::string folderOf(const std::string& path) { return fs::path(path).parent_path().string(); }

// Removes a record's own name only: a file, a link or an empty folder.
bool discardName(const std::string& path) {
  return unlink(path.c_str()) == 0 || (errno == EISDIR && rmdir(path.c_str()) == 0);
}

}  // namespace

ReplacementJournal::ReplacementJournal(const std::string& folder) {
  std::error_code error;
  const fs::path absolute = fs::absolute(folder, error);
  const fs::path real = error ? fs::path(folder) : fs::weakly_canonical(absolute, error);
  where = (error ? absolute : real).string();
  journal = where + "/" + fileName;
}

std::string ReplacementJournal::recorded(const std::string& path) const {
  return folderOf(path) == where ? fs::path(path).filename().string() : "";
}

// Every name is taken in the journal's own folder: a target must be exactly
// one of the caller's bare names, and a rename or removal acts on the name
// itself, never on what a link of that name points to, so no path, "..", or
// link can lead out of the folder or to another file in it.
bool ReplacementJournal::sound(const Entry& entry, const std::vector<std::string>& files) const {
  const auto keptBeside = [&](const std::string& name) { return TemporaryName::isFor(where, entry.target, name); };
  return std::find(files.begin(), files.end(), entry.target) != files.end() && keptBeside(entry.temporary) &&
         (entry.oldCopy.empty() || keptBeside(entry.oldCopy));
}

std::optional<std::vector<ReplacementJournal::Entry>> ReplacementJournal::located(
    const std::vector<Entry>& entries, const std::vector<std::string>& files) const {
  const auto path = [this](const std::string& name) { return name.empty() ? name : where + "/" + name; };
  std::vector<Entry> inFolder;
  for (const Entry& entry : entries) {
    if (!sound(entry, files)) return std::nullopt;
    inFolder.push_back({path(entry.target), path(entry.temporary), path(entry.oldCopy)});
  }
  return inFolder;
}

bool ReplacementJournal::write(const std::vector<Entry>& entries) const {
  std::string text = std::string(header) + "\n" + SaveOwner::thisProcess().line() + "\n";
  for (const Entry& entry : entries) {
    const std::string target = recorded(entry.target), fresh = recorded(entry.temporary),
                      old = recorded(entry.oldCopy);
    // One name a line: a name holding a line break cannot be recorded.
    if (target.empty() || fresh.empty() || (old.empty() && !entry.oldCopy.empty()) ||
        (target + fresh + old).find('\n') != std::string::npos)
      return false;
    text += targetField + target + "\n" + newField + fresh + "\n";
    text += (entry.oldCopy.empty() ? std::string(noOldFile) : oldField + old) + "\n";
  }
  text += std::string(end) + "\n";
  return FileReplacement(journal).commit(text);
}

bool ReplacementJournal::claim() const {
  return FileReplacement::placeNew(journal,
                                   std::string(header) + "\n" + SaveOwner::thisProcess().line() + "\n" + end + "\n");
}

bool ReplacementJournal::remove() const { return unlink(journal.c_str()) == 0; }

bool ReplacementJournal::mayBeThere() const { return present(journal) || (errno != ENOENT && errno != ENOTDIR); }

bool ReplacementJournal::discard() const { return discardName(journal); }

// A folder may come from anyone, so the journal is read as any such file: a
// pipe or a device is refused without waiting on it, and so is a journal far
// longer than any the program writes.
std::optional<std::vector<ReplacementJournal::Entry>> ReplacementJournal::read(const std::string& path,
                                                                               std::optional<SaveOwner>* owner) const {
  Model::RegularFileRead file(path);
  const std::string text = file.readWhole(largestJournal, "it is longer than any journal the program writes");
  if (!file.readable()) return std::nullopt;
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Only a journal written to its last line is whole.
  if (lines.size() < 2 || lines.front() != header || lines.back() != end) return std::nullopt;
  const std::size_t last = lines.size() - 1;
  std::size_t i = 1;
  // Journals of older versions name no process.
  if (i < last && lines[i].compare(0, std::strlen(ownerField), ownerField) == 0) {
    const std::optional<SaveOwner> writer = SaveOwner::parse(lines[i++]);
    if (!writer) return std::nullopt;
    if (owner != nullptr) *owner = writer;
  }
  // Takes the name of the next line when it starts with `field`.
  const auto take = [&](const std::string& field, std::string& name) {
    if (i == last || lines[i].compare(0, field.size(), field) != 0) return false;
    name = lines[i++].substr(field.size());
    return !name.empty();
  };
  std::vector<Entry> entries;
  while (i < last) {
    Entry entry;
    if (!take(targetField, entry.target) || !take(newField, entry.temporary)) return std::nullopt;
    if (i < last && lines[i] == noOldFile)
      ++i;
    else if (!take(oldField, entry.oldCopy))
      return std::nullopt;
    entries.push_back(std::move(entry));
  }
  return entries;
}

bool ReplacementJournal::rollBack(const std::vector<Entry>& entries) {
  bool back = true;
  for (const Entry& entry : entries) back = putBack(entry) && back;
  return flushFolders(entries) && back;
}

bool ReplacementJournal::flushFolders(const std::vector<Entry>& entries) {
  std::set<std::string> folders;
  for (const Entry& entry : entries) folders.insert(folderOf(entry.target));
  bool flushed = true;
  for (const std::string& folder : folders) flushed = FileReplacement::flushFolder(folder) && flushed;
  return flushed;
}

std::string ReplacementJournal::unusableRecord(const std::string& path, bool readable) {
  unusable = true;
  discardable = !folderWithFiles(path);
  const std::string refused =
      where + " holds a record of a replacement of its files, " + path + ", that this program cannot use: ";
  if (!discardable)
    return refused + "it is a folder with files in it, which this program does not delete; delete the folder " +
           path + " with everything in it, then try again";
  return refused + (readable ? "it names files that are not the folder's own" : "it cannot be read");
}

std::string ReplacementJournal::recover(const std::vector<std::string>& files) {
  unusable = false;
  // A journal the user marked as stopped, on a file system that offered no
  // locks then, is followed like any other; under the lock nobody else
  // takes its name back meanwhile.
  const std::string markedStopped = where + "/" + stoppedName;
  if (present(markedStopped) && !present(journal) && errno == ENOENT)
    renameat2(AT_FDCWD, markedStopped.c_str(), AT_FDCWD, journal.c_str(), RENAME_NOREPLACE);
  if (present(journal)) {
    // Whether the record can be followed is told first: one that cannot was
    // not necessarily left by a stopped save, as the folder may come from
    // elsewhere.
    const std::optional<std::vector<Entry>> recordedEntries = read(journal);
    const std::optional<std::vector<Entry>> entries =
        recordedEntries ? located(*recordedEntries, files) : std::nullopt;
    if (!entries) return unusableRecord(journal, recordedEntries.has_value());
    const std::string stopped = "the files of " + where + " were being replaced when the program stopped";
    if (access(where.c_str(), W_OK | X_OK) != 0)
      return stopped + ", and the folder cannot be written to put the old files back";
    if (!rollBack(*entries) || !remove() || !FileReplacement::flushFolder(where))
      return stopped + ", and the old files cannot be put back";
  } else if (errno != ENOENT && errno != ENOTDIR) {
    return "whether the files of " + where + " were being replaced cannot be told";
  }
  removeLeftovers(files);
  return "";
}

void ReplacementJournal::removeLeftovers(const std::vector<std::string>& files) const {
  std::vector<std::string> names = files;
  names.emplace_back(fileName);
  TemporaryName::removeLeftovers(where, names);
}

std::string ReplacementJournal::releaseStep() const {
  return "if you know that no program is saving there, rename " + journal + " to " + stoppedName +
         ", then try again: the stopped save is then undone";
}

std::string ReplacementJournal::recoverStopped(const std::vector<std::string>& files) {
  unusable = underWay = readOnlyStop = beingUndone = false;
  discarded.clear();
  const std::string stopped = where + "/" + stoppedName;
  const std::string cannotTell = "whether the files of " + where + " were being replaced cannot be told";
  // Each round rolls back one record, or finds that another process did;
  // many rounds mean records that keep coming back.
  for (int round = 0; round < 16; ++round) {
    struct stat found {};
    std::string path = stopped;
    if (lstat(stopped.c_str(), &found) != 0) {
      if (errno != ENOENT && errno != ENOTDIR) return cannotTell;
      path = journal;
      if (lstat(journal.c_str(), &found) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) return cannotTell;
        RecordTakeOver::removeEnded(where);
        return "";
      }
    }
    std::optional<SaveOwner> owner;
    read(path, &owner);
    if (path == journal && !(owner && owner->hasEnded())) {
      underWay = true;
      return journal + " records a save of the files of " + where + (owner ? " by " + owner->described() : "") +
             " that may still be under way";
    }
    if (access(where.c_str(), W_OK | X_OK) != 0) {
      readOnlyStop = true;
      return "a save of the files of " + where + " was stopped (" + path +
             " records it), and this user may not write the folder to put the old files back";
    }
    if (std::string failure = undoEnded(path, found, files); !failure.empty()) return failure;
  }
  return cannotTell;
}

std::string ReplacementJournal::undoEnded(const std::string& path, const struct stat& judged,
                                          const std::vector<std::string>& files) {
  RecordTakeOver takeOver(where);
  switch (takeOver.take(path, judged)) {
    case RecordTakeOver::Result::owned:
      break;
    case RecordTakeOver::Result::changed:
      return "";
    case RecordTakeOver::Result::busy:
      underWay = beingUndone = true;
      return path + " records a save of the files of " + where + " that was stopped, and " + takeOver.busyOwner() +
             " is putting the old files back; try again in a moment";
    case RecordTakeOver::Result::failed:
      return "the record " + path + " of a stopped save of the files of " + where + " cannot be taken over";
  }
  // Read again now that nobody else may change it: it is the file that was
  // judged, unless its inode was given to a new record meanwhile, whose
  // process is then told again.
  std::optional<SaveOwner> owner;
  const std::optional<std::vector<Entry>> recordedEntries = read(path, &owner);
  if (path == journal && !(owner && owner->hasEnded())) return "";
  const std::optional<std::vector<Entry>> entries = recordedEntries ? located(*recordedEntries, files) : std::nullopt;
  const std::string stopped = "the files of " + where + " were being replaced when a program stopped";
  if (!entries) {
    const std::string refused = unusableRecord(path, recordedEntries.has_value());
    if (!discardable || !discardName(path)) return refused;
    discarded = path;
  } else if (!rollBack(*entries) || unlink(path.c_str()) != 0) {
    return stopped + ", and the old files cannot be put back";
  }
  if (!FileReplacement::flushFolder(where)) return stopped + ", and the old files cannot be put back";
  takeOver.release();
  return "";
}
