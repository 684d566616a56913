// The machine's file services on a POSIX system, by descriptor: directories held open and walked
// with openat, files created exclusively and renamed into place, inputs classified after opening.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "platform/FileSystem.h"

namespace vd::posix {

// Creates or truncates a regular file, never through a link at its name; null on failure.
std::FILE* OpenForWriting(const std::filesystem::path& path);
std::unique_ptr<InputFile> OpenInput(const std::filesystem::path& path, std::error_code& error);
PathKind KindAfterLinks(const std::filesystem::path& path);
std::unique_ptr<DirectoryHandle> OpenDirectory(const std::filesystem::path& path, bool create,
                                               std::error_code& error);
std::optional<std::uint64_t> AvailableSpace(const std::filesystem::path& path);

}  // namespace vd::posix

namespace vd::posix {

// The interrupt handlers' list, by descriptor: `name` in the folder open as `directory` (which the
// list duplicates), a whole tree when `tree` is set. The slot to give back, or -1 when the list is
// full (the file is then only removed by its owner).
int ListForInterruptRemoval(int directory, const char* name, bool tree) noexcept;
void UnlistForInterruptRemoval(int slot) noexcept;

}  // namespace vd::posix
