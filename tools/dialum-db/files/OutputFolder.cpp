#include "files/OutputFolder.h"

#include <stdexcept>
#include <system_error>

#include "platform/PathText.h"
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vd::dialumdb {

bool MayFollowLink(const LinkPlace& place, std::uint32_t user) {
  return !place.sharedSticky || place.linkOwner == user || place.linkOwner == place.folderOwner;
}

namespace {

#ifndef _WIN32
// Each link on the way, as it stands (lstat) and the folder it stands in.
void CheckLinksOnTheWay(const std::filesystem::path& folder) {
  std::filesystem::path way;
  for (const std::filesystem::path& part : std::filesystem::absolute(folder).lexically_normal()) {
    const std::filesystem::path parent = way;
    way /= part;
    struct stat link {};
    if (parent.empty() || ::lstat(way.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) continue;
    struct stat holder {};
    if (::stat(parent.c_str(), &holder) != 0) continue;
    const LinkPlace place{link.st_uid, holder.st_uid,
                          (holder.st_mode & S_ISVTX) != 0 && (holder.st_mode & S_IWOTH) != 0};
    if (!MayFollowLink(place, ::geteuid())) {
      throw std::runtime_error(
          PathToUtf8(way) +
          " is a symbolic link that another user made in a folder all users may write; it is "
          "not followed. Name the folder it points to, or write elsewhere");
    }
  }
}
#else
void CheckLinksOnTheWay(const std::filesystem::path&) {}
#endif

}  // namespace

void MakeOutputFolder(const std::filesystem::path& folder) {
  CheckLinksOnTheWay(folder);
  std::filesystem::create_directories(folder);
}

}  // namespace vd::dialumdb
