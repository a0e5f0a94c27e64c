#include "ProcessOnCue.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "FileSystemCalls.h"
#include "ReplacementJournal.h"

namespace {

// In the child: what pauseUntilCued does.
std::function<void()> pauseInChild;

}  // namespace

void pauseUntilCued() {
  if (pauseInChild) pauseInChild();
}

void pauseAtTheFirstSwitchWithoutLocks() {
  onFileSystemCall = [paused = false](const FileSystemCall& call) mutable {
    // A rename to another name than the record's: a file takes its new
    // contents, so the record is on disk.
    if (call.name == "rename" && std::filesystem::path(call.to).filename() != ReplacementJournal::fileName &&
        !std::exchange(paused, true))
      pauseUntilCued();
    return lockWithoutLockService(call);
  };
}

ProcessOnCue::ProcessOnCue(const std::function<std::string()>& work) {
  int pipes[3][2];
  std::size_t made = 0;
  while (made < 3 && pipe(pipes[made]) == 0) ++made;
  if (made < 3) {
    for (std::size_t i = 0; i < made; ++i) {
      close(pipes[i][0]);
      close(pipes[i][1]);
    }
    return;
  }
  int(&toChild)[2] = pipes[0];
  int(&fromChild)[2] = pipes[1];
  int(&lockRefused)[2] = pipes[2];
  std::fflush(nullptr);
  child = fork();
  if (child == 0) {
    close(toChild[1]);
    close(fromChild[0]);
    close(lockRefused[0]);
    onLockRefused = [told = lockRefused[1]](const FileSystemCall&) {
      const char waiting = 1;
      // The test reads the first only; one that does not fit is not needed.
      [[maybe_unused]] const ssize_t written = write(told, &waiting, 1);
    };
    pauseInChild = [told = lockRefused[1], cued = toChild[0]] {
      const char waiting = 1;
      char go = 0;
      if (write(told, &waiting, 1) == 1) {
        [[maybe_unused]] const ssize_t got = read(cued, &go, 1);
      }
    };
    char go = 0;
    if (read(toChild[0], &go, 1) == 1) {
      const std::string said = work();
      for (std::size_t done = 0; done < said.size();) {
        const ssize_t written = write(fromChild[1], said.data() + done, said.size() - done);
        if (written <= 0) break;
        done += static_cast<std::size_t>(written);
      }
    }
    // Ends without running the test program's exit handlers.
    _exit(0);
  }
  close(toChild[0]);
  close(fromChild[1]);
  close(lockRefused[1]);
  cue = toChild[1];
  reply = fromChild[0];
  refused = lockRefused[0];
  if (child < 0) {
    close(cue);
    close(reply);
    close(refused);
    cue = reply = refused = -1;
  }
}

ProcessOnCue::~ProcessOnCue() { answer(); }

void ProcessOnCue::cueUntilDoneOrWaitingForLock() {
  const char go = 1;
  if (cue < 0 || write(cue, &go, 1) != 1) return;
  // The answer (or the end of the child) makes the reply readable; a refused
  // lock makes the other pipe readable.
  pollfd ready[] = {{reply, POLLIN, 0}, {refused, POLLIN, 0}};
  while (poll(ready, 2, -1) < 0 && errno == EINTR) {
  }
  // What was told is taken, so that the next cue waits for the next word.
  char told[64];
  if ((ready[1].revents & POLLIN) != 0) {
    [[maybe_unused]] const ssize_t got = read(refused, told, sizeof told);
  }
}

std::string ProcessOnCue::answer() {
  if (child < 0) return "";
  close(cue);
  cue = -1;
  std::string said;
  char block[256];
  for (ssize_t got; (got = read(reply, block, sizeof block)) > 0;) said.append(block, static_cast<std::size_t>(got));
  close(reply);
  close(refused);
  reply = refused = -1;
  waitpid(child, nullptr, 0);
  child = -1;
  return said;
}
