// A directory that only the current user can enter, under a name nobody could have guessed or
// planted beforehand: the database is unpacked there.
#pragma once

#include <filesystem>
#include <string_view>

namespace vd {

// Made inside `parent`, named `prefix` and random characters; empty when it cannot be made.
std::filesystem::path CreatePrivateDirectory(const std::filesystem::path& parent,
                                             std::string_view prefix);

// Takes away the directories that CreatePrivateDirectory made inside `parent` under `prefix` for
// a process that is gone (killed before it could clean up), where the system lets a directory name
// its owner (Windows: the owner's process number and start time are part of the name). A directory
// whose owner still runs, or whose owner cannot be told, stays.
void RemoveAbandonedPrivateDirectories(const std::filesystem::path& parent,
                                       std::string_view prefix);

// Takes the directory and everything in it away; links inside go without what they point at.
// False when anything is left.
bool RemoveDirectoryTree(const std::filesystem::path& path);

// The user's temporary directory (TMPDIR on POSIX, TMP and TEMP on Windows), or the current
// directory when the system names none.
std::filesystem::path UserTemporaryDirectory();

}  // namespace vd
