// Turns files and directories on disk into archive items: stored names relative to where they
// were named, directories walked recursively in name order, attributes and FAT stamps taken from
// the files, so that the same tree always gives the same archive.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "archive/ArchiveWriter.h"
#include "platform/FileSystem.h"

namespace vd {

// Where a collected item came from, for those who want to say more about it than the archive
// keeps (its owner, its rights, a link it was reached through).
struct InputOrigin {
  std::filesystem::path path;
  bool throughLink = false;   // the path itself is a symbolic link
  std::int64_t modified = 0;  // seconds, as read when collected
};

struct InputCollection {
  std::vector<ArchiveItem> items;
  std::vector<InputOrigin> origins;  // one for each of `items`, in the same order
  std::vector<std::string> notes;    // UTF-8: left out by design (the archive itself, a leftover)
  std::vector<std::string> skipped;  // UTF-8 "PATH: REASON": left out because of a problem
};

// `paths` are taken relative to `base` (empty: the working directory); the stored name of each is
// the path as given, without its root and leading ".." parts, with its components in
// Windows-1251. `exclude` (the archive being written) is never added, nor a temporary file that
// an earlier run left. An input that cannot be stored (missing, a link to nothing, not a regular
// file, a name that Windows-1251 cannot hold or that holds a backslash, unreadable) throws
// ArchiveWriteError in strict mode, and is otherwise left out and listed in `skipped`. A file is
// classified again when it is read; a problem found then throws ArchiveInputError.
InputCollection CollectArchiveItems(FileSystem& files, std::span<const std::filesystem::path> paths,
                                    const std::filesystem::path& base,
                                    const std::filesystem::path& exclude, bool strict = true);

// The name under which a path given by the user is stored (UTF-8 in, Windows-1251 out).
std::string StoredNameFor(const std::filesystem::path& given);

}  // namespace vd
