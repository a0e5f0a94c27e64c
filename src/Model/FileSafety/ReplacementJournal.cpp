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
ReplacementJournal::RecordText ReplacementJournal::read(const std::string& path) const {
  RecordText record;
  Model::RegularFileRead file(path);
  const std::string text = file.readWhole(largestJournal, "it is longer than any journal the program writes");
  record.readable = file.readable();
  if (!record.readable) return record;
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  if (lines.size() < 2 || lines.front() != header) return record;
  std::size_t i = 1;
  // Journals of older versions name no process. The process is read also
  // from a record cut short, which it may still be writing.
  const bool named = lines[i].compare(0, std::strlen(ownerField), ownerField) == 0;
  if (named) record.owner = SaveOwner::parse(lines[i++]);
  // Only a journal written to its last line is whole.
  if (lines.back() != end || (named && !record.owner)) return record;
  const std::size_t last = lines.size() - 1;
  // Takes the name of the next line when it starts with `field`.
  const auto take = [&](const std::string& field, std::string& name) {
    if (i >= last || lines[i].compare(0, field.size(), field) != 0) return false;
    name = lines[i++].substr(field.size());
    return !name.empty();
  };
  std::vector<Entry> entries;
  while (i < last) {
    Entry entry;
    if (!take(targetField, entry.target) || !take(newField, entry.temporary)) return record;
    if (i < last && lines[i] == noOldFile)
      ++i;
    else if (!take(oldField, entry.oldCopy))
      return record;
    entries.push_back(std::move(entry));
  }
  record.entries = std::move(entries);
  return record;
}

bool ReplacementJournal::mayBeRunning(const RecordText& record) {
  if (record.owner) return record.owner->liveness() != SaveOwner::Liveness::ended;
  // A save puts its record in place whole, with its process, so a record
  // read but not whole and naming no process is no running save's.
  return !record.readable || record.entries.has_value();
}

bool ReplacementJournal::followable(const RecordText& record, const std::vector<std::string>& files) const {
  return record.entries && located(*record.entries, files);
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

std::string ReplacementJournal::unusableRecord(const std::string& path, const RecordText& record,
                                               const std::vector<std::string>& files) {
  unusable = true;
  discardable = !folderWithFiles(path);
  const std::optional<std::vector<std::string>> left = TemporaryName::leftovers(where, files);
  overSwitch = !left || !left->empty();
  const std::string refused =
      where + " holds a record of a replacement of its files, " + path + ", that this program cannot use: ";
  if (!discardable)
    return refused + "it is a folder with files in it, which this program does not delete; delete the folder " +
           path + " with everything in it, then try again";
  return refused + (record.entries   ? "it names files that are not the folder's own"
                    : record.readable ? "it is not a whole record"
                                      : "it cannot be read");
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
    const RecordText record = read(journal);
    const std::optional<std::vector<Entry>> entries = record.entries ? located(*record.entries, files) : std::nullopt;
    if (!entries) return unusableRecord(journal, record, files);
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

std::string ReplacementJournal::releaseStep(bool undone) const {
  return "if you know that no program is saving there, rename " + journal + " to " + stoppedName +
         ", then try again" + (undone ? ": the stopped save is then undone" : "");
}

std::string ReplacementJournal::leftAsItIs(const std::string& stoppedEnd, bool undone) const {
  const bool mayWrite = access(where.c_str(), W_OK | X_OK) == 0;
  const std::string end = !stoppedEnd.empty() ? "if it was stopped, " + stoppedEnd + " ends it"
                          : mayWrite          ? releaseStep(undone)
                                              : "if it was stopped, the owner of the folder ends it";
  return ", and without a lock this program leaves it as it is: try again once the save has finished; " + end;
}

std::string ReplacementJournal::discardNotice(const std::string& record, bool copiesRemoved) {
  return record + ", a record of a replacement that this program could not use, was discarded; " +
         (copiesRemoved ? "the copies its save left beside the files were removed, and the files replaced."
                        : "none of the files it named was touched.");
}

ReplacementJournal::StoppedSave ReplacementJournal::recoverStopped(const std::vector<std::string>& files, Use use) {
  unusable = false;
  StoppedSave found;
  const std::string stopped = where + "/" + stoppedName;
  const std::string cannotTell = "whether the files of " + where + " were being replaced cannot be told";
  const auto refuse = [&found](StoppedSave::State state, const std::string& why) {
    found.state = state;
    found.refusal = why;
    return found;
  };
  // Each round rolls back one record, or finds that another process did;
  // many rounds mean records that keep coming back.
  for (int round = 0; round < 16; ++round) {
    struct stat judged {};
    std::string path = stopped;
    if (lstat(stopped.c_str(), &judged) != 0) {
      if (errno != ENOENT && errno != ENOTDIR) return refuse(StoppedSave::State::failed, cannotTell);
      path = journal;
      if (lstat(journal.c_str(), &judged) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) return refuse(StoppedSave::State::failed, cannotTell);
        RecordTakeOver::removeEnded(where);
        return found;
      }
    }
    const bool marked = path == stopped;
    const RecordText record = read(path);
    if (!marked && mayBeRunning(record))
      return refuse(StoppedSave::State::mayBeUnderWay,
                    journal + " records a save of the files of " + where +
                        (record.owner ? " by " + record.owner->described() : "") + " that may still be under way" +
                        leftAsItIs("", followable(record, files)));
    if (access(where.c_str(), W_OK | X_OK) != 0)
      return refuse(StoppedSave::State::readOnly,
                    "a save of the files of " + where + " was stopped (" + path +
                        " records it), and this user may not write the folder to put the old files back; the owner "
                        "of the folder ends it by loading them");
    if (!undoEnded(path, judged, marked, files, use, found)) return found;
  }
  return refuse(StoppedSave::State::failed, cannotTell);
}

bool ReplacementJournal::undoEnded(const std::string& path, const struct stat& judged, bool marked,
                                   const std::vector<std::string>& files, Use use, StoppedSave& found) {
  const auto refuse = [&found](StoppedSave::State state, const std::string& why) {
    found.state = state;
    found.refusal = why;
    return false;
  };
  const std::string stoppedSave = path + " records a save of the files of " + where + " that was stopped, and ";
  RecordTakeOver takeOver(where);
  switch (takeOver.take(path, judged, marked)) {
    case RecordTakeOver::Result::owned:
      break;
    case RecordTakeOver::Result::changed:
      return true;
    case RecordTakeOver::Result::busy:
      return refuse(StoppedSave::State::mayBeUnderWay,
                    stoppedSave + takeOver.holder() + " may be putting the old files back (" + takeOver.heldGate() +
                        " records it); try again in a moment; if you know that no program is working there, "
                        "remove " + takeOver.heldGate() + ", then try again");
    case RecordTakeOver::Result::cannotBeTold: {
      const std::string gate = takeOver.heldGate();
      const std::string began =
          takeOver.holder().empty()
              ? gate + ", which cannot be read, may record a program that began to put the old files back"
              : gate + " records that " + takeOver.holder() +
                    " began to put the old files back, and whether it still runs cannot be told";
      return refuse(StoppedSave::State::mayBeUnderWay,
                    stoppedSave + began + leftAsItIs("", followable(read(path), files)));
    }
    case RecordTakeOver::Result::failed:
      return refuse(StoppedSave::State::failed,
                    "the record " + path + " of a stopped save of the files of " + where + " cannot be taken over");
  }
  // Read again now that nobody else may change it: it is the file that was
  // judged, unless its inode was given to a new record meanwhile, whose
  // process is then told again.
  const RecordText record = read(path);
  if (!marked && mayBeRunning(record)) return true;
  const std::optional<std::vector<Entry>> entries = record.entries ? located(*record.entries, files) : std::nullopt;
  const std::string cannotPutBack =
      "the files of " + where + " were being replaced when a program stopped, and the old files cannot be put back";
  if (!entries) {
    const std::string refused = unusableRecord(path, record, files);
    if (!discardable) return refuse(StoppedSave::State::failed, refused);
    // A load leaves a record over files its save may have half switched,
    // and says so; a save discards it, as it replaces them all.
    if (overSwitch && use == Use::load) return refuse(StoppedSave::State::unusable, refused);
    if (!discardName(path)) return refuse(StoppedSave::State::failed, refused + ", and it cannot be removed");
    found.discarded = path;
    found.discardNotice = discardNotice(path, overSwitch);
  } else if (!rollBack(*entries) || unlink(path.c_str()) != 0) {
    return refuse(StoppedSave::State::failed, cannotPutBack);
  }
  if (!FileReplacement::flushFolder(where)) return refuse(StoppedSave::State::failed, cannotPutBack);
  takeOver.release();
  return true;
}
