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
