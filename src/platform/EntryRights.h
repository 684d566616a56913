// What a packed entry loses besides its bytes and time: rights that only the system's own calls
// can tell. On Windows the archive's read-only attribute is all there is, so neither ever holds.
#pragma once

#include <filesystem>

namespace vd {

// The entry at `path` (a link itself, not what it points to) belongs to another user or group
// than the running program.
bool OwnedByAnother(const std::filesystem::path& path);

// The file `path` names (links followed) may be run by someone.
bool HasExecuteRight(const std::filesystem::path& path);

}  // namespace vd
