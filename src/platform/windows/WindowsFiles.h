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
// Where a positioned read or write of a file handle starts.
OVERLAPPED OverlappedAt(std::uint64_t offset);
bool WriteAllAt(HANDLE file, std::uint64_t offset, const std::uint8_t* data, std::size_t size);
std::unique_ptr<DirectoryHandle> OpenDirectory(const std::filesystem::path& path, bool create,
                                               std::error_code& error);
std::optional<std::uint64_t> AvailableSpace(const std::filesystem::path& path);
// A file time from seconds since 1970 and back; FILETIME counts 100 ns steps from 1601.
FILETIME ToFileTime(std::int64_t seconds);
std::int64_t FromFileTime(const FILETIME& stamp);
// Sets or clears the read-only attribute of an open file and leaves its times as they are.
bool SetReadOnlyOn(HANDLE file, bool readOnly);

}  // namespace vd::windows
