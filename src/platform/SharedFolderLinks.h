// A symbolic link on the way to a folder we are about to write in is followed, as the user may keep
// that folder elsewhere, except one that another user made in a shared sticky folder such as /tmp:
// there it may be a trap set for the user, and it is refused as the kernel's protected_symlinks
// would refuse it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace vd {

// User ids as the system gives them (uid_t, which Windows lacks).
struct LinkPlace {
  std::uint32_t linkOwner = 0;
  std::uint32_t folderOwner = 0;  // of the folder the link is in
  bool sharedSticky = false;      // that folder is writable by all and has the sticky bit
};

// False for a link another user made in a shared sticky folder they do not own.
bool MayFollowLink(const LinkPlace& place, std::uint32_t user);

// The first link on the way to `folder` (each part as it stands) that this process may not follow;
// none where folders have no sticky bit (Windows).
std::optional<std::filesystem::path> LinkNotToFollow(const std::filesystem::path& folder);

}  // namespace vd
