#include "SaveOwner.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <fstream>
#include <limits>
#include <sstream>

namespace {

constexpr char field[] = "owner";

std::string firstLineOf(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

std::string bootId() { return firstLineOf("/proc/sys/kernel/random/boot_id"); }

// The inode number of this process's process-id namespace.
std::string pidNamespace() {
  char link[64] = {};
  const ssize_t length = readlink("/proc/self/ns/pid", link, sizeof link - 1);
  const std::string name(link, length > 0 ? static_cast<std::size_t>(length) : 0);
  const std::size_t open = name.find('['), close = name.find(']');
  return open != std::string::npos && close > open ? name.substr(open + 1, close - open - 1) : "";
}

std::string hostName() {
  char name[HOST_NAME_MAX + 1] = {};
  return gethostname(name, sizeof name - 1) == 0 ? name : "";
}

// The status line of process `pid`, as /proc gives it; "" when it cannot
// be read, whether no such process runs or it is hidden from this one.
std::string statusLineOf(long long pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return "";
  // The line holds 52 numbers and a name of at most 64 bytes.
  char line[1024];
  ssize_t length;
  do length = read(file, line, sizeof line);
  while (length < 0 && errno == EINTR);
  close(file);
  return length > 0 ? std::string(line, static_cast<std::size_t>(length)) : "";
}

// The start time of process `pid` (field 22 of its status line, counted
// after the name, which may hold spaces and parentheses); "" when it cannot
// be read.
std::string startOf(long long pid) {
  const std::string status = statusLineOf(pid);
  const std::size_t nameEnd = status.rfind(')');
  if (nameEnd == std::string::npos) return "";
  std::istringstream rest(status.substr(nameEnd + 1));
  std::string value;
  for (int i = 3; i <= 22 && rest >> value; ++i) {
  }
  return rest ? value : "";
}

// Whether the system says that no process of id `pid` exists; a process
// this one may not signal exists all the same.
bool noProcessOf(long long pid) {
  if (pid > std::numeric_limits<pid_t>::max()) return false;
  return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Something a record's line can hold as one word.
bool isWord(const std::string& text) {
  return !text.empty() && text.find_first_of(" \t\r\n") == std::string::npos;
}

}  // namespace

SaveOwner SaveOwner::thisProcess() {
  SaveOwner owner;
  owner.pid = getpid();
  owner.start = startOf(owner.pid);
  owner.boot = bootId();
  owner.pids = pidNamespace();
  owner.host = hostName();
  return owner;
}

std::optional<SaveOwner> SaveOwner::parse(const std::string& line) {
  std::istringstream in(line);
  std::string name, rest;
  SaveOwner owner;
  if (!(in >> name >> owner.pid >> owner.start >> owner.boot >> owner.pids >> owner.host) || name != field ||
      in >> rest ||
      owner.pid <= 0)
    return std::nullopt;
  return owner;
}

std::string SaveOwner::line() const {
  // Whatever cannot be learnt is recorded as unknown, which no check takes
  // for this machine or this process.
  const auto word = [](const std::string& text) { return isWord(text) ? text : std::string("unknown"); };
  return std::string(field) + " " + std::to_string(pid) + " " + word(start) + " " + word(boot) + " " + word(pids) +
         " " + word(host);
}

std::string SaveOwner::described() const { return "process " + std::to_string(pid) + " on " + host; }

std::string SaveOwner::key() const {
  std::string key = std::to_string(pid) + "-" + start + "-" + boot + "-" + pids;
  for (char& c : key)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
  return key;
}

SaveOwner::Liveness SaveOwner::liveness() const {
  // A record of another boot cannot be told from one of another machine
  // that carries the same host name and shares the folder: only a process
  // of this very boot is judged.
  const std::string thisBoot = bootId();
  if (host != hostName() || host == "unknown" || thisBoot.empty() || boot != thisBoot) return Liveness::cannotBeTold;
  if (pids != pidNamespace() || pids == "unknown" || start == "unknown") return Liveness::cannotBeTold;
  if (noProcessOf(pid)) return Liveness::ended;
  const std::string now = startOf(pid);
  return !now.empty() && now != start ? Liveness::ended : Liveness::mayRun;
}
