#include "RecordTakeOver.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "FileReplacement.h"
#include "RegularFileRead.h"
#include "ReplacementJournal.h"

namespace {

constexpr char gateInfix[] = ".ending-";
// Longer chains are taken for a loop of gates nobody made.
constexpr int longestChain = 64;
constexpr std::size_t largestGate = 4096;

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

RecordTakeOver::~RecordTakeOver() {
  if (owns) unlink(passed.back().c_str());
}

std::string RecordTakeOver::gate(const std::string& key) const {
  return folder + "/" + ReplacementJournal::fileName + gateInfix + key;
}

std::optional<SaveOwner> RecordTakeOver::holderOf(const std::string& path) {
  // Read as any file of a folder that may come from anyone: a pipe put
  // under a gate's name is not waited on.
  Model::RegularFileRead file(path);
  const std::string text = file.readWhole(largestGate, "it is longer than any gate");
  return SaveOwner::parse(text.substr(0, text.find('\n')));
}

void RecordTakeOver::removeEnded(const std::string& folder) {
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(folder.c_str()), closedir);
  if (!listing) return;
  const std::string start = std::string(ReplacementJournal::fileName) + gateInfix;
  std::vector<std::string> gates;
  while (const dirent* entry = readdir(listing.get()))
    if (std::string(entry->d_name).rfind(start, 0) == 0) gates.push_back(folder + "/" + entry->d_name);
  for (const std::string& gate : gates)
    if (const std::optional<SaveOwner> holder = holderOf(gate); holder && holder->hasEnded()) unlink(gate.c_str());
}

RecordTakeOver::Result RecordTakeOver::take(const std::string& path, const struct stat& judged, bool markedStopped) {
  const SaveOwner self = SaveOwner::thisProcess();
  const auto inodeKey = [](const struct stat& file) {
    return std::to_string(file.st_dev) + "-" + std::to_string(file.st_ino);
  };
  std::string next = gate(inodeKey(judged));
  for (int step = 0; step < longestChain; ++step) {
    passed.push_back(next);
    if (FileReplacement::placeNew(next, self.line() + "\n")) {
      owns = true;
      struct stat now {};
      if (lstat(path.c_str(), &now) == 0 && sameFile(now, judged)) return Result::owned;
      // Undone by another meanwhile, and perhaps the name claimed again.
      return Result::changed;
    }
    if (errno != EEXIST) return Result::failed;
    metGate = next;
    const std::optional<SaveOwner> holder = holderOf(next);
    metHolder = holder ? holder->described() : "";
    if (!holder) {
      struct stat unread {};
      // A gate removed before it could be read: its holder is done.
      if (lstat(next.c_str(), &unread) != 0) return errno == ENOENT ? Result::changed : Result::failed;
      if (!markedStopped) return Result::cannotBeTold;
      next = gate("unread-" + inodeKey(unread));
      continue;
    }
    switch (holder->liveness()) {
      case SaveOwner::Liveness::mayRun:
        return Result::busy;
      case SaveOwner::Liveness::cannotBeTold:
        if (!markedStopped) return Result::cannotBeTold;
        break;
      case SaveOwner::Liveness::ended:
        break;
    }
    next = gate(holder->key());
  }
  return Result::failed;
}

void RecordTakeOver::release() {
  // The record is gone: no gate keeps anything any more, the own one last.
  for (const std::string& passedGate : passed) unlink(passedGate.c_str());
  owns = false;
  passed.clear();
}
