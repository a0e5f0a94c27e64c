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
  // Whether the process has certainly ended: it ran on this host since the
  // machine last started, and, counted in this process's namespace, no
  // process of its id and start time runs now. A process of another host,
  // boot or namespace cannot be told.
  bool hasEnded() const;

 private:
  long long pid = 0;
  std::string start;  // clock ticks from the machine's start to the process's
  std::string boot;   // the id the system gives each start of the machine
  std::string pids;   // the process-id namespace
  std::string host;
};

#endif
