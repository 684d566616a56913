/*
 * Reads an entry's owner with lstat, so a link itself is judged, and its mode with stat, which
 * follows links, to test for an executable regular file.
 */
#include "platform/EntryRights.h"

#include <sys/stat.h>
#include <unistd.h>

namespace vd {

bool OwnedByAnother(const std::filesystem::path& path) {
  struct stat status {};
  // An entry whose status cannot be read does not count as owned by another.
  if (::lstat(path.c_str(), &status) != 0) return false;
  return status.st_uid != ::geteuid() || status.st_gid != ::getegid();
}

bool HasExecuteRight(const std::filesystem::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         (status.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

}  // namespace vd
