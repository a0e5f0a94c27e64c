#ifndef FILEGROUPREPLACEMENT_H
#define FILEGROUPREPLACEMENT_H

#include <string>
#include <utility>
#include <vector>

#include "ReplacementJournal.h"

// Replaces several files that belong together (a model and its statistics)
// so that either all take their new contents or none does, also across a
// crash or a power cut. Each new file is written and flushed under a
// temporary name beside its target (FileReplacement), each old file kept
// under another; a journal in the folder of the first target
// (ReplacementJournal) records the names; only then is every new file
// renamed over its target. Removing the journal is the one step that makes
// the new set the valid one; the old files are removed after it. Until then
// a failure, or the recovery that whoever reads the files runs after a
// crash, rolls every target back. The commit holds the lock of that folder
// (FolderLock) from its first step to its last, so no other process
// recovers or reads the folder in between. On a file system that offers no
// locks it first claims the folder by putting its journal there
// exclusively, and leaves another save's journal as it is, refusing, unless
// that save has certainly ended or the user marked it as stopped
// (ReplacementJournal::recoverStopped). The files are those of a folder
// that may come from anyone: each is written under its own name in its
// folder, and a target that is a link cannot be replaced, so no file it
// leads to is written.
class FileGroupReplacement {
 public:
  // What a commit left on disk.
  enum class Outcome {
    replaced,             // every target holds its new contents, nothing else is left
    copyLeft,             // every target holds its new contents; a kept old file may remain beside them
    replacedUnconfirmed,  // every target holds its new contents, but a power cut may bring back all the old ones
    unchanged,            // every target is as it was
    unknown,              // some targets may hold their new contents, until the folder is next recovered
    undetermined,         // the journal went during the switch, removed by someone who ignored the lock and may
                          // have put old files back: what the targets hold cannot be told
  };

  // `folderFiles`: the bare names of the other files of the targets' folder
  // that a group saved there before may have replaced, so that the recovery
  // before the commit puts them back too (it renames or removes nothing but
  // these, the targets, and their temporary names).
  explicit FileGroupReplacement(std::vector<std::string> folderFiles = {}) : folderFiles(std::move(folderFiles)) {}

  // The new contents of `target`; given again, the later contents count.
  void add(const std::string& target, std::string contents);
  bool empty() const { return files.empty(); }

  // Takes the lock of the folder (waiting for it a few seconds at most), or
  // claims it where there are no locks, finishes a replacement that a crash
  // interrupted there, or removes a record of one that cannot be followed,
  // then puts every file in place. True when every
  // target holds its new contents (outcome replaced, copyLeft or
  // replacedUnconfirmed). Once only.
  bool commit();
  Outcome outcome() const { return result; }
  // The file or folder that could not be written, after a commit that did
  // not replace every file; the target whose old file could not be removed
  // after one that left a copy.
  const std::string& failedTarget() const { return failed; }
  // Why a commit that changed nothing could not begin: the folder could not
  // be locked, another save may be running there (naming its record and
  // what the user can do), or a replacement a crash interrupted there
  // cannot be rolled back (the reason recovery gives, naming the folder).
  // Empty otherwise.
  const std::string& failureReason() const { return reason; }
  // The record of a replacement the commit found in the folder and could
  // not use (ReplacementJournal::recordUnusable), which it removed instead of
  // following; empty when it removed none.
  const std::string& discardedRecord() const { return discarded; }
  // The sentence that tells the user of that removal; empty when there was
  // none.
  const std::string& discardNotice() const { return notice; }

 private:
  // Without a lock: rolls back the records of saves that have ended and
  // claims the folder (ReplacementJournal::claim); false, with the reason,
  // when another save may be running there.
  bool claimUnlocked(ReplacementJournal& journal, const std::vector<std::string>& names);
  // Writes the files beside their targets, records them and switches them,
  // once the folder is this commit's.
  bool replace(const ReplacementJournal& journal);
  // Rolls back a group given up on, the switch of its targets `switching`
  // or not yet, and records what that left; false.
  bool undo(const ReplacementJournal& journal, const std::vector<ReplacementJournal::Entry>& entries,
            bool switching);
  // Removes the old files once the new set is the valid one.
  void dropOldFiles(const std::vector<ReplacementJournal::Entry>& entries);

  std::vector<std::string> folderFiles;
  std::vector<std::pair<std::string, std::string>> files;  // target, contents
  std::string failed;
  std::string reason;
  std::string discarded;
  std::string notice;
  Outcome result = Outcome::unchanged;
};

#endif
