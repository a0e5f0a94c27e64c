#ifndef PROCESSONCUE_H
#define PROCESSONCUE_H

#include <sys/types.h>

#include <functional>
#include <string>

// Work done by another process, as by a second program running beside the
// test, at the moment the test chooses: the child is forked at once and
// waits for its cue; its work's answer reaches the test through a pipe. The
// child inherits what the test had set at that moment, nothing set later.
// Each lock the child is refused because another holds it (onLockRefused)
// is told to the test through a pipe of its own, and so is each pause of
// the work (pauseUntilCued).
class ProcessOnCue {
 public:
  explicit ProcessOnCue(const std::function<std::string()>& work);
  // A child never cued ends without working; the child is waited for.
  ~ProcessOnCue();
  ProcessOnCue(const ProcessOnCue&) = delete;
  ProcessOnCue& operator=(const ProcessOnCue&) = delete;

  // Lets the child work, and returns once it is done, has been refused a
  // lock that another holds, which it then waits for, or pauses; called
  // again, lets a paused child go on.
  void cueUntilDoneOrWaitingForLock();
  // The work's answer, once the child is done (waited for); "" when it ended
  // without one or could not be started.
  std::string answer();

 private:
  pid_t child = -1;
  int cue = -1;      // written to, or closed, to let the child go on
  int reply = -1;    // where the answer arrives, then its end
  int refused = -1;  // where each lock the child is refused is told
};

// In the work of a ProcessOnCue: tells the test that the work waits, as a
// refused lock does, and waits for the next cue (or the test's answer()).
void pauseUntilCued();

// In the work of a ProcessOnCue, before it saves a group of files where the
// file system offers no locks: the save pauses (pauseUntilCued) as the
// first file takes its new contents, its record on disk.
void pauseAtTheFirstSwitchWithoutLocks();

#endif
