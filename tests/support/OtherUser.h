#ifndef OTHERUSER_H
#define OTHERUSER_H

#include <sys/types.h>

#include <functional>

// Another user than the one the tests run as, to see what a folder the
// tests made lets other people do: the user and group numbers of nobody,
// which own none of the tests' files.
constexpr uid_t otherUser = 65534;
constexpr gid_t otherGroup = 65534;

// Whether this process may act as another user: only the superuser may.
bool mayActAsOtherUser();

// Runs `work` in a child process as `user` of `group` alone (no other
// groups), as endsWithin runs it: false when it has not ended within
// `seconds`, ended abnormally or with a status other than 0, or could not
// become that user.
bool endsWithinAs(uid_t user, gid_t group, int seconds, const std::function<void()>& work);

// Runs `work` as endsWithinAs does, by a user whom a file's mode binds: the
// other user where the tests run as the superuser, whom no mode stops, and
// the tests' own user otherwise. Either may not read a file of mode 000.
bool endsWithinBoundByModes(int seconds, const std::function<void()>& work);

// While it lives, file modes bind the thread that made it as they bind any
// user but the superuser: where the tests run as the superuser, the thread
// sets aside its power to read, write and search what modes forbid, and
// takes it back at its end; elsewhere it changes nothing. For a test of a
// window, whose reads happen on the thread of its toolkit, where another
// user could not work: the thread keeps its user, so the tests' files and
// the toolkit's own settings stay its own. Nothing else of the process
// changes: its other threads keep the power, and so do the programs it
// starts (a program started by the superuser has it).
class ModesBindThisThread {
 public:
  ModesBindThisThread();
  ~ModesBindThisThread();
  ModesBindThisThread(const ModesBindThisThread&) = delete;
  ModesBindThisThread& operator=(const ModesBindThisThread&) = delete;

 private:
  bool changed = false;
};

#endif
