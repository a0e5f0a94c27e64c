#ifndef SAVEOWNER_H
#define SAVEOWNER_H

#include <optional>
#include <string>

// The process that made a record in a folder (a save's record of a
// replacement, or a claim to undo a stopped one), as far as a process that
// finds the record can tell whether it still runs. A process id alone is
// not enough: the system gives it to a new process once the old one ended,
// so the process's start time and the machine's boot are recorded with it,
// the process-id namespace it counts in (containers on one machine count
// apart), and the host, as a folder on a network file system is shared by
// several machines.
class SaveOwner {
 public:
  // The process that asks, now (a forked child is another process).
  static SaveOwner thisProcess();
  // The owner `line` names, as `line()` wrote it; none when it is not one.
  static std::optional<SaveOwner> parse(const std::string& line);

  // "owner <pid> <start> <boot id> <pid namespace> <host>", one line
  // without its break.
  std::string line() const;
  // "process <pid> on <host>", for the user.
  std::string described() const;
  // A name for this process that no other process ever had, made of
  // letters, digits and dashes, for file names.
  std::string key() const;
  // What a process that finds the record can tell of its maker.
  enum class Liveness {
    ended,         // certainly ended: no process of its id and start time runs
    mayRun,        // it runs, or a process of its id runs whose start time cannot be read
    cannotBeTold,  // it ran on another host, boot or process-id namespace, or the record does not say
  };
  // Judged on this host in its present boot and counted in this process's
  // namespace: ended only when the system says that no process of the id
  // exists, or when the start time of the process of that id is read and
  // differs. A process that exists but cannot be read (a /proc that hides
  // other users' processes, no descriptor left) may be the maker still.
  Liveness liveness() const;
  bool hasEnded() const { return liveness() == Liveness::ended; }

 private:
  long long pid = 0;
  std::string start;  // clock ticks from the machine's start to the process's
  std::string boot;   // the id the system gives each start of the machine
  std::string pids;   // the process-id namespace
  std::string host;
};

#endif
