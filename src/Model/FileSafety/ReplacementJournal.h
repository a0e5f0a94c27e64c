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
  // What a use of the folder's files without its lock wants done with the
  // record of a save that cannot be followed: a load refuses the files it
  // may have half switched; a save discards it, as it replaces the files.
  enum class Use { load, save };
  // What recoverStopped found.
  struct StoppedSave {
    enum class State {
      none,           // no record is left: the files may be used
      mayBeUnderWay,  // a record of a save that may be running, or one that a process may be undoing
      readOnly,       // the record of a save that has ended, in a folder this user may not write to undo it
      unusable,       // a record that cannot be followed, over files its save may have half switched
      failed,         // a step failed, or whether a record is there cannot be told
    };
    State state = State::none;
    // Why the files may not be used yet, naming the folder and the record,
    // with what the user can do about it; "" for none.
    std::string refusal;
    // A record discarded as one that cannot be followed, and the sentence
    // that tells the user so; empty when none was.
    std::string discarded;
    std::string discardNotice;
  };
  // Without the folder's lock (a file system that offers none): rolls back
  // the switch of a journal whose process has certainly ended, or that was
  // renamed to `stoppedName`, removing it, and a journal under
  // `stoppedName` first. A record that cannot be followed is discarded
  // where its save cannot have changed a file (no temporary name of
  // `files` is in the folder) or where `use` is a save, which then replaces
  // the files; otherwise it stays. Temporary files stay: they may be a
  // save's that is still writing them.
  StoppedSave recoverStopped(const std::vector<std::string>& files, Use use);
  // What the user does when they know that no program is saving in the
  // folder: renames the journal to `stoppedName`; `undone`: the record can
  // be followed, so the stopped save is then undone.
  std::string releaseStep(bool undone = true) const;
  // How a refusal over a record of a save that may be under way ends: this
  // program leaves the record as it is, and the user tries again once the
  // save has finished; if it was stopped, `stoppedEnd` ends it ("" for the
  // user's releaseStep where the user may write the folder, else its
  // owner).
  std::string leftAsItIs(const std::string& stoppedEnd = "", bool undone = true) const;
  // The sentence that tells the user that `record` was discarded, and with
  // it the copies its save left beside the files when `copiesRemoved`.
  static std::string discardNotice(const std::string& record, bool copiesRemoved);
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
  // Whether the files that record's save would have switched may be half
  // switched: temporary names of them are in the folder, or it cannot be
  // listed.
  bool recordOverSwitch() const { return unusable && overSwitch; }

 private:
  // What a record's file holds, as far as it can be read.
  struct RecordText {
    bool readable = false;                      // its bytes were read
    std::optional<SaveOwner> owner;             // the process it names, where its line is sound
    std::optional<std::vector<Entry>> entries;  // its entries, names as recorded, when it is whole
  };
  RecordText read(const std::string& path) const;
  // Whether the save that wrote `record` may be running: it names a process
  // that is not certainly ended, or it cannot be read, or it is a whole
  // record of a version that named no process.
  static bool mayBeRunning(const RecordText& record);
  // Whether the record's entries can be followed for `files`.
  bool followable(const RecordText& record, const std::vector<std::string>& files) const;
  // Rolls back and removes the record at `path`, found as `judged`, that
  // has ended or that the user `marked` as stopped, once this process alone
  // may (RecordTakeOver); discards it instead where it cannot be followed,
  // as recoverStopped tells. False, with `found` telling why, when the
  // files may not be used; true when done, or when another process did it
  // or the record changed meanwhile.
  bool undoEnded(const std::string& path, const struct stat& judged, bool marked, const std::vector<std::string>& files,
                 Use use, StoppedSave& found);
  // Notes that the record at `path`, read as `record`, cannot be used, and
  // why, for the user: it cannot be read, it is not whole, or it names files
  // not the folder's; and whether the `files` it would have switched may be
  // half switched.
  std::string unusableRecord(const std::string& path, const RecordText& record, const std::vector<std::string>& files);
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
  bool overSwitch = false;
};

#endif
