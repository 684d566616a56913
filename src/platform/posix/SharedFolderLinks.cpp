/*
 * Finds the first symbolic link on a folder's absolute path that MayFollowLink refuses, judged by
 * the link's owner, its directory's owner and whether that directory is sticky and writable by
 * everyone.
 */
#include "platform/SharedFolderLinks.h"

#include <sys/stat.h>
#include <unistd.h>

namespace vd {

std::optional<std::filesystem::path> LinkNotToFollow(const std::filesystem::path& folder) {
  std::filesystem::path way;
  for (const std::filesystem::path& part : std::filesystem::absolute(folder).lexically_normal()) {
    const std::filesystem::path parent = way;
    way /= part;
    struct stat link {};
    // The root has no parent and is passed over.
    if (parent.empty() || ::lstat(way.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) continue;
    struct stat holder {};
    if (::stat(parent.c_str(), &holder) != 0) continue;
    const LinkPlace place{link.st_uid, holder.st_uid,
                          (holder.st_mode & S_ISVTX) != 0 && (holder.st_mode & S_IWOTH) != 0};
    if (!MayFollowLink(place, ::geteuid())) return way;
  }
  return std::nullopt;
}

}  // namespace vd
