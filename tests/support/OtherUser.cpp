#include "OtherUser.h"

#include <grp.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>

#include "EndsWithin.h"

bool mayActAsOtherUser() { return geteuid() == 0; }

bool endsWithinAs(uid_t user, gid_t group, int seconds, const std::function<void()>& work) {
  return endsWithin(seconds, [&] {
    // The groups go first: once the user is changed nothing else may be.
    if (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(user) != 0) _exit(2);
    work();
  });
}

bool endsWithinBoundByModes(int seconds, const std::function<void()>& work) {
  return mayActAsOtherUser() ? endsWithinAs(otherUser, otherGroup, seconds, work) : endsWithin(seconds, work);
}

namespace {

// The capabilities that let the superuser past file modes.
constexpr std::uint32_t passModes = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

// Sets the effective capabilities of this thread among those it is
// permitted (the first 32, where these two are); false when the system
// refuses.
bool setEffective(bool passingModes) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  data[0].effective =
      passingModes ? data[0].effective | (data[0].permitted & passModes) : data[0].effective & ~passModes;
  return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

ModesBindThisThread::ModesBindThisThread() {
  if (!mayActAsOtherUser()) return;
  if (!setEffective(false)) throw std::runtime_error("the superuser's power over file modes cannot be set aside");
  changed = true;
}

ModesBindThisThread::~ModesBindThisThread() {
  if (changed) setEffective(true);
}
