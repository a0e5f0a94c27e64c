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

#endif
