/*
 * Takes one lstat snapshot per name, in the order given, and compares two snapshots entry by
 * entry. Equality only means something when both were taken with the same names in the same order.
 */
#include "FileIdentities.h"

#include <cerrno>

namespace {

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

}  // namespace

FileIdentities::FileIdentities(const std::string& folder, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    Identity identity;
    if (lstat((folder + "/" + name).c_str(), &identity.status) != 0) {
      identity.error = errno;
      // Zeroing the status makes two failed lookups with the same errno compare equal, whatever
      // lstat left in the buffer.
      identity.status = {};
    }
    identities.push_back(identity);
  }
}

bool FileIdentities::operator==(const FileIdentities& other) const {
  if (identities.size() != other.identities.size()) return false;
  for (std::size_t i = 0; i < identities.size(); ++i) {
    const Identity& a = identities[i];
    const Identity& b = other.identities[i];
    if (a.error != b.error) return false;
    const struct stat &s = a.status, &t = b.status;
    // Nanoseconds count as well, so two changes within the same second still differ.
    if (s.st_dev != t.st_dev || s.st_ino != t.st_ino || s.st_mode != t.st_mode || s.st_nlink != t.st_nlink ||
        s.st_size != t.st_size || !sameTime(s.st_mtim, t.st_mtim) || !sameTime(s.st_ctim, t.st_ctim))
      return false;
  }
  return true;
}
