#ifndef RECORDTAKEOVER_H
#define RECORDTAKEOVER_H

#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "SaveOwner.h"

// The right to undo the record of a save that has ended, in a folder used
// without a lock (its file system offers none), held by one process at a
// time. Several processes may find the same ended record at once; only one
// may roll its files back and remove it, and none may remove a record that
// a live save put under the same name meanwhile.
//
// How: the record is never moved or replaced by a name alone. A process
// that found it (its device and inode noted) makes a gate file, exclusively
// (a link that fails when the name is taken), named after that inode and
// holding the process's owner line. Whoever makes the gate owns the record:
// it then checks that the record's name still leads to the very inode it
// judged, and only then undoes it, removing the record before the gates.
// While the record is there its name cannot change hands: a new save claims
// the name exclusively too, so it fails while the record is there, and every
// other process that would undo it meets the gate. A gate held by a live
// process makes the others refuse; a gate whose process has ended (killed
// while it undid the record) is passed by making the next gate, named after
// that process, which no other process ever was, again exclusively; so at
// each step of the chain exactly one process wins, and a gate made after
// the record was removed finds its name leading elsewhere and is given up.
// A gate whose process cannot be told (another boot, host or namespace), or
// that cannot be read, is passed the same way only for a record the user
// marked as stopped, as the mark says that nothing works there any more; an
// unread gate's successor is named after the gate's own inode.
class RecordTakeOver {
 public:
  enum class Result {
    owned,         // this process may undo the record
    busy,          // a process that may be running is undoing it (holder and heldGate say which)
    cannotBeTold,  // a gate whose process cannot be told to run or not holds it (heldGate; holder when read)
    changed,       // the name no longer leads to the record judged, or a gate went meanwhile: look again
    failed,        // a gate could not be made
  };

  // The gates of `folder` (a full path).
  explicit RecordTakeOver(std::string folder) : folder(std::move(folder)) {}
  // Gives up the gates made, unless released.
  ~RecordTakeOver();
  RecordTakeOver(const RecordTakeOver&) = delete;
  RecordTakeOver& operator=(const RecordTakeOver&) = delete;

  // Takes the right to undo the record at `path`, found as `judged`;
  // `markedStopped`: the user marked the record as the record of a save
  // that stopped.
  Result take(const std::string& path, const struct stat& judged, bool markedStopped);
  // After `busy` or `cannotBeTold`: the gate met, and "process <pid> on
  // <host>" that made it ("" when the gate cannot be read).
  const std::string& heldGate() const { return metGate; }
  const std::string& holder() const { return metHolder; }
  // Removes the gates passed and its own, once the record is gone.
  void release();

  // Removes the gates in `folder` whose processes have ended, left by a
  // process stopped after it removed the record; only while no record is
  // there for them to keep.
  static void removeEnded(const std::string& folder);

 private:
  std::string gate(const std::string& key) const;
  // The process that made the gate `path`; none when it cannot be read.
  static std::optional<SaveOwner> holderOf(const std::string& path);

  std::string folder;
  std::vector<std::string> passed;  // gates passed, then this process's own
  bool owns = false;
  std::string metGate;
  std::string metHolder;
};

#endif
