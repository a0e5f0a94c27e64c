#ifndef REPLACEMENTJOURNAL_H
#define REPLACEMENTJOURNAL_H

#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "SaveOwner.h"

// The record that lets a group of files be switched from their old to their
// new contents as one step that a crash or a power cut cannot leave half
// done. While the file "replacement.journal" is in a folder, the switch of
// the files it lists is not finished: whoever finds it (recover) rolls every
// file back, so the group is read as the whole old set or, once the journal
// is gone, the whole new set.
//
// It lists per file the target, the name of its new contents beside it and
// the name its old file is kept under (or that it had none), every name
// bare: all of them are in the journal's folder. A folder may come from
// anyone, so a journal is followed only when each of its targets is one of
// the files its caller names (recover), in the journal's own folder, and the
// other names are the temporary names a save makes for that target
// (TemporaryName); any other journal is refused whole. Recovery therefore
// renames or removes nothing but those files and their temporary names.
class ReplacementJournal {
 public:
  struct Entry {
    std::string target;     // full path, links resolved
    std::string temporary;  // full path of the new contents until they take the target's name
    std::string oldCopy;    // full path the old file is kept under; empty when there was none
  };

  static constexpr const char* fileName = "replacement.journal";
  // The name a user gives the journal of a save that stopped, so that a
  // program working without a lock rolls it back.
  static constexpr const char* stoppedName = "replacement.journal.stopped";

  // The journal of `folder`.
  explicit ReplacementJournal(const std::string& folder);

  const std::string& folder() const { return where; }
  const std::string& path() const { return journal; }

  // Puts the journal of `entries`, naming this process, in place with a
  // single save, flushed with its folder: from then on the switch can be
  // rolled back. False when it
  // could not be written or a name cannot be recorded (a file outside the
  // journal's folder, a name holding a line break); it may then be in place,
  // and is to be removed.
  bool write(const std::vector<Entry>& entries) const;
  // Puts a journal of no files, naming this process, in place only when no
  // journal is there, flushed with its folder: the folder is then this
  // process's to save in. False, errno EEXIST, when a journal is there.
  bool claim() const;
  // Removes the journal; the folder is not flushed. False, with errno set,
  // when it could not be removed or was not there (ENOENT).
  bool remove() const;
  // Removes a record this program cannot use, its own name only: a file, a
  // link or an empty folder. False, with errno set, when it could not be
  // removed.
  bool discard() const;

  // Whether the record is in the folder, or cannot be told not to be;
  // nothing is read or changed.
  bool mayBeThere() const;

  // Makes every target what it was before the switch began, whatever part
  // of the switch was done, and removes the new contents and the kept old
  // files, then flushes the folders. Each step can run again after a crash
  // in the middle. False when a step failed.
  static bool rollBack(const std::vector<Entry>& entries);
  // Flushes the folders of the targets, so that every name made or removed
  // in them survives a power cut. False when one cannot be flushed.
  static bool flushFolders(const std::vector<Entry>& entries);

  // Finishes what a save left undone in the folder when it was stopped: a
  // switch whose journal is there (or, when none is, one the user marked
  // as stopped) is rolled back and the journal removed; then the temporary
  // files left beside `files` (bare names: the folder's
  // own files, the only targets a journal may name) and beside the journal
  // are removed. Returns "" when the folder's files may be read, otherwise
  // why not, naming the folder: a journal this program cannot use (it
  // cannot be read, or names files that are not the folder's own; see
  // recordUnusable; a folder with files in it is named for the user to
  // delete), a folder that cannot be written, a file that cannot be put
  // back. The files are then left as they are. The caller holds the
  // folder's lock (FolderLock), so that no switch is under way.
  std::string recover(const std::vector<std::string>& files);
  // Without the folder's lock (a file system that offers none): rolls back
  // the switch of a journal whose process has certainly ended, or that was
  // renamed to `stoppedName`, removing it (one that cannot be used is
  // discarded instead), and a journal under `stoppedName` first. Returns ""
  // when no journal is left, otherwise why the files may not be used yet,
  // naming the folder: a journal of a save that may be under way (see
  // saveMayBeUnderWay), one that has ended but the folder cannot be written
  // to roll it back (see stoppedButReadOnly), or a failure. Temporary files
  // stay: they may be a save's that is still writing them.
  std::string recoverStopped(const std::vector<std::string>& files);
  // Whether the last recoverStopped found a journal that may be a running
  // save's: it names another live process, one that cannot be told, or
  // none; or another process is rolling it back.
  bool saveMayBeUnderWay() const { return underWay; }
  // Whether that journal is one the user may release (releaseStep): it
  // names no live process of this machine, or a live one that the user
  // knows to be no save; not while another process rolls it back.
  bool releasable() const { return underWay && !beingUndone; }
  // Whether it found a journal of a save that has ended, in a folder this
  // user may not write.
  bool stoppedButReadOnly() const { return readOnlyStop; }
  // The journal recoverStopped discarded as one this program cannot use;
  // empty when none.
  const std::string& discardedRecord() const { return discarded; }
  // What the user does when they know that no program is saving in the
  // folder: renames the journal to `stoppedName`.
  std::string releaseStep() const;
  // Removes the temporary files left beside `files` and the journal, as
  // recover does; only for whoever holds the folder (its lock, or a claim).
  void removeLeftovers(const std::vector<std::string>& files) const;

  // Whether the last recover refused the journal as one this program cannot
  // use. Such a record can only be discarded, never followed.
  bool recordUnusable() const { return unusable; }
  // Whether a save may discard that record. A folder with files in it is
  // not: what it holds may be anyone's, so recover's reason names it for the
  // user to delete.
  bool recordDiscardable() const { return unusable && discardable; }

 private:
  // The entries of the journal at `path` with their names as recorded, and
  // the process that wrote it when it names one; none when it is not whole.
  std::optional<std::vector<Entry>> read(const std::string& path, std::optional<SaveOwner>* owner = nullptr) const;
  // Rolls back and removes the record at `path`, found as `judged`, that
  // has ended, once this process alone may (RecordTakeOver); "" when done
  // or when another process did it meanwhile.
  std::string undoEnded(const std::string& path, const struct stat& judged, const std::vector<std::string>& files);
  // Notes that the record at `path` cannot be used, and why, for the user:
  // it cannot be read (`readable` false) or names files not the folder's.
  std::string unusableRecord(const std::string& path, bool readable);
  // The bare name `path` is recorded under; "" when it is not in the
  // journal's folder.
  std::string recorded(const std::string& path) const;
  // The recorded entries with their names located in the journal's folder;
  // none when one of them is not sound.
  std::optional<std::vector<Entry>> located(const std::vector<Entry>& entries,
                                            const std::vector<std::string>& files) const;
  // Whether the recorded `entry` names one of `files` and temporary names of
  // it, nothing else.
  bool sound(const Entry& entry, const std::vector<std::string>& files) const;

  std::string where;
  std::string journal;
  bool unusable = false;
  bool discardable = false;
  bool underWay = false;
  bool readOnlyStop = false;
  bool beingUndone = false;
  std::string discarded;
};

#endif
