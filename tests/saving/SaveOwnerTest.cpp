#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "FileSystemCalls.h"
#include "SaveOwner.h"

namespace {

// The words of this process's owner line with word `index` replaced by
// `word`: "owner <pid> <start> <boot id> <pid namespace> <host>".
SaveOwner thisProcessWith(std::size_t index, const std::string& word) {
  std::istringstream in(SaveOwner::thisProcess().line());
  std::vector<std::string> words;
  for (std::string next; in >> next;) words.push_back(next);
  words.at(index) = word;
  std::string line;
  for (const std::string& each : words) line += (line.empty() ? "" : " ") + each;
  return *SaveOwner::parse(line);
}

// A process is judged ended only on the system's word: no process of its id
// (ESRCH), or a start time read that is not the recorded one. One that
// lives but cannot be read, as where /proc hides other users' processes (kill
// answers EPERM, its files are not there) or where no descriptor is left,
// may still be the maker of a record; and one of another host, boot or
// process-id namespace cannot be told at all.
TEST(SaveOwnerTest, AProcessIsEndedOnlyWhenTheSystemSaysSo) {
  using Liveness = SaveOwner::Liveness;
  const std::string self = std::to_string(getpid());
  const auto answering = [](int kill, int open) {
    return [kill, open](const FileSystemCall& call) { return call.name == "kill" ? kill : open; };
  };
  const struct {
    const char* name;
    SaveOwner owner;
    std::function<int(const FileSystemCall&)> system;
    Liveness expected;
  } cases[] = {
      {"running and seen", SaveOwner::thisProcess(), nullptr, Liveness::mayRun},
      {"no process of its id", SaveOwner::thisProcess(), answering(ESRCH, ENOENT), Liveness::ended},
      {"its id taken by a later process", thisProcessWith(2, "1"), nullptr, Liveness::ended},
      {"hidden from this user by /proc", SaveOwner::thisProcess(), answering(EPERM, ENOENT), Liveness::mayRun},
      {"its id taken by a process hidden by /proc", thisProcessWith(2, "1"), answering(EPERM, ENOENT),
       Liveness::mayRun},
      {"its status unreadable", SaveOwner::thisProcess(), answering(0, EACCES), Liveness::mayRun},
      {"no descriptor left to read it", SaveOwner::thisProcess(), answering(0, EMFILE), Liveness::mayRun},
      {"of another boot", thisProcessWith(3, "00000000-0000-0000-0000-000000000000"), answering(ESRCH, ENOENT),
       Liveness::cannotBeTold},
      {"of another process-id namespace", thisProcessWith(4, "1"), answering(ESRCH, ENOENT),
       Liveness::cannotBeTold},
      {"of another host", thisProcessWith(5, "elsewhere.example"), answering(ESRCH, ENOENT),
       Liveness::cannotBeTold},
      {"whose start was not known", thisProcessWith(2, "unknown"), answering(ESRCH, ENOENT),
       Liveness::cannotBeTold},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    onProcessQuery = c.system;
    const Liveness judged = c.owner.liveness();
    onProcessQuery = nullptr;
    EXPECT_EQ(static_cast<int>(judged), static_cast<int>(c.expected));
  }
}

}  // namespace
