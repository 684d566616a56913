// The folder the tool writes its tables or database files to, made when missing. A symbolic link
// on its way is followed, as the publisher may keep the output elsewhere, except one that another
// user made in a shared sticky folder such as /tmp: there it may be a trap set for the publisher,
// and it is refused as the kernel's protected_symlinks would refuse it.
#pragma once

#include <cstdint>
#include <filesystem>

namespace vd::dialumdb {

// User ids as the system gives them (uid_t, which Windows lacks).
struct LinkPlace {
  std::uint32_t linkOwner = 0;
  std::uint32_t folderOwner = 0;  // of the folder the link is in
  bool sharedSticky = false;      // that folder is writable by all and has the sticky bit
};

// False for a link another user made in a shared sticky folder they do not own.
bool MayFollowLink(const LinkPlace& place, std::uint32_t user);

// Throws std::runtime_error naming the link when the path passes through one that may not be
// followed; otherwise makes the folder and every one above it that is missing.
void MakeOutputFolder(const std::filesystem::path& folder);

}  // namespace vd::dialumdb
