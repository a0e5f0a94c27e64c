#include "SaveOwner.h"

#include <unistd.h>

#include <cctype>
#include <climits>
#include <fstream>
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

// The start time of process `pid` (field 22 of its status line, counted
// after the name, which may hold spaces and parentheses); "" when no such
// process runs.
std::string startOf(long long pid) {
  const std::string status = firstLineOf("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t nameEnd = status.rfind(')');
  if (nameEnd == std::string::npos) return "";
  std::istringstream rest(status.substr(nameEnd + 1));
  std::string value;
  for (int i = 3; i <= 22 && rest >> value; ++i) {
  }
  return rest ? value : "";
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

bool SaveOwner::hasEnded() const {
  // A record of another boot cannot be told from one of another machine
  // that carries the same host name and shares the folder: only a process
  // of this very boot is judged.
  const std::string thisBoot = bootId();
  if (host != hostName() || host == "unknown" || thisBoot.empty() || boot != thisBoot) return false;
  return pids == pidNamespace() && pids != "unknown" && start != "unknown" && startOf(pid) != start;
}
