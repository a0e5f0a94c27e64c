#include "OtherUser.h"

#include <grp.h>
#include <unistd.h>

#include "EndsWithin.h"

bool mayActAsOtherUser() { return geteuid() == 0; }

bool endsWithinAs(uid_t user, gid_t group, int seconds, const std::function<void()>& work) {
  return endsWithin(seconds, [&] {
    // The groups go first: once the user is changed nothing else may be.
    if (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(user) != 0) _exit(2);
    work();
  });
}
