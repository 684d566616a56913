// The machine's file services on Windows that go beyond one call each: the destination walked by
// held directory handles, files renamed into place through their own handle, free space.
#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "platform/FileSystem.h"

namespace vd::windows {

// What a name is, without following a link or junction at its end.
PathKind KindOfName(const std::wstring& path);
// What a path leads to after every link.
PathKind KindAfterLinks(const std::filesystem::path& path);
bool WriteAllAt(HANDLE file, std::uint64_t offset, const std::uint8_t* data, std::size_t size);
std::unique_ptr<DirectoryHandle> OpenDirectory(const std::filesystem::path& path, bool create,
                                               std::error_code& error);
std::optional<std::uint64_t> AvailableSpace(const std::filesystem::path& path);

}  // namespace vd::windows
