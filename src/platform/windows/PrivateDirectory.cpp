#include "platform/PrivateDirectory.h"

#include "platform/windows/OwnerOnlyAccess.h"

// clang-format off
#include <windows.h>
#include <aclapi.h>
#include <bcrypt.h>
// clang-format on

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace vd {
namespace {

std::wstring RandomSuffix() {
  static constexpr wchar_t kDigits[] = L"0123456789abcdefghijklmnopqrstuvwxyz";
  std::array<unsigned char, 12> bytes{};
  if (BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(bytes.size()),
                      BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) {
    return {};
  }
  std::wstring suffix;
  for (const unsigned char b : bytes) suffix += kDigits[b % 36];
  return suffix;
}

// A killed program cannot take its directory away, and the system keeps nothing that would: the
// directory's name says whose it is, the process number and the start time together (a number
// alone is soon used again), so that a later start can tell an abandoned directory from one in use.
struct Owner {
  DWORD process = 0;
  std::uint64_t started = 0;  // FILETIME ticks
};

constexpr wchar_t kHexDigits[] = L"0123456789abcdef";

std::optional<std::uint64_t> StartOf(HANDLE process) {
  FILETIME created;
  FILETIME exited;
  FILETIME kernel;
  FILETIME user;
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return std::nullopt;
  return (static_cast<std::uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

std::wstring Hex(std::uint64_t value, int digits) {
  std::wstring text(static_cast<std::size_t>(digits), L'0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4)
    text[static_cast<std::size_t>(i)] = kHexDigits[value & 15];
  return text;
}

// "<process, 8 hex digits>-<start, 16 hex digits>-"; empty when the start cannot be read.
std::wstring OwnerMark() {
  const std::optional<std::uint64_t> started = StartOf(GetCurrentProcess());
  if (!started) return {};
  return Hex(GetCurrentProcessId(), 8) + L'-' + Hex(*started, 16) + L'-';
}

std::optional<std::uint64_t> ParseHex(std::wstring_view text) {
  std::uint64_t value = 0;
  for (const wchar_t c : text) {
    const wchar_t* digit = std::char_traits<wchar_t>::find(kHexDigits, 16, c);
    if (digit == nullptr) return std::nullopt;
    value = (value << 4) | static_cast<std::uint64_t>(digit - kHexDigits);
  }
  return value;
}

// The owner named after the prefix; none for a name of another shape (an older version's).
std::optional<Owner> OwnerNamedIn(std::wstring_view rest) {
  if (rest.size() < 8 + 1 + 16 + 1 || rest[8] != L'-' || rest[25] != L'-') return std::nullopt;
  const std::optional<std::uint64_t> process = ParseHex(rest.substr(0, 8));
  const std::optional<std::uint64_t> started = ParseHex(rest.substr(9, 16));
  if (!process || !started) return std::nullopt;
  return Owner{static_cast<DWORD>(*process), *started};
}

// Gone: no process of that number, or one started at another time, or one that has ended. A
// process we may not look at is taken to run.
bool IsGone(const Owner& owner) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, owner.process);
  if (process == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;
  const std::optional<std::uint64_t> started = StartOf(process);
  DWORD exitCode = 0;
  const bool ended = GetExitCodeProcess(process, &exitCode) && exitCode != STILL_ACTIVE;
  CloseHandle(process);
  return ended || (started && *started != owner.started);
}

bool RemoveTreeBelow(const std::wstring& directory) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileExW((directory + L"\\*").c_str(), FindExInfoBasic, &found,
                                   FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  bool ok = true;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::wstring path = directory + L"\\" + name;
    const DWORD attributes = found.dwFileAttributes;
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
      SetFileAttributesW(path.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      // A junction or directory link goes as a name; what it points at is not ours to empty.
      if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) ok = RemoveTreeBelow(path) && ok;
      ok = RemoveDirectoryW(path.c_str()) && ok;
    } else {
      ok = DeleteFileW(path.c_str()) && ok;
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return ok;
}

}  // namespace

std::filesystem::path CreatePrivateDirectory(const std::filesystem::path& parent,
                                             std::string_view prefix) {
  const windows::OwnerOnlyAccess access = windows::OwnerOnlyAccessRequest();
  if (!access.descriptor) return {};
  SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), access.descriptor.get(), FALSE};
  const std::wstring owner = OwnerMark();
  if (owner.empty()) return {};
  const std::wstring start = (parent / std::filesystem::path(prefix)).wstring() + owner;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring suffix = RandomSuffix();
    if (suffix.empty()) return {};
    const std::wstring candidate = start + suffix;
    if (CreateDirectoryW(candidate.c_str(), &security)) {
      // Some file systems take the creation's descriptor only in part; setting it again on the
      // new directory makes the protection from the parent's grants certain.
      PACL acl = nullptr;
      BOOL present = FALSE;
      BOOL defaulted = FALSE;
      if (!GetSecurityDescriptorDacl(access.descriptor.get(), &present, &acl, &defaulted) ||
          SetNamedSecurityInfoW(const_cast<wchar_t*>(candidate.c_str()), SE_FILE_OBJECT,
                                access.parts, nullptr, nullptr, acl, nullptr) != ERROR_SUCCESS) {
        RemoveDirectoryW(candidate.c_str());
        return {};
      }
      return std::filesystem::path(candidate);
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) return {};
  }
  return {};
}

void RemoveAbandonedPrivateDirectories(const std::filesystem::path& parent,
                                       std::string_view prefix) {
  const std::wstring start = std::filesystem::path(prefix).wstring();
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileExW((parent / (start + L"*")).c_str(), FindExInfoBasic, &found,
                                   FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  std::vector<std::filesystem::path> abandoned;
  do {
    const std::wstring_view name = found.cFileName;
    // Only directories of our own making: a link or junction of that name is not ours to follow.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
        (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || !name.starts_with(start)) {
      continue;
    }
    const std::optional<Owner> owner = OwnerNamedIn(name.substr(start.size()));
    if (owner && IsGone(*owner)) abandoned.push_back(parent / std::wstring(name));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  for (const std::filesystem::path& path : abandoned) RemoveDirectoryTree(path);
}

bool RemoveDirectoryTree(const std::filesystem::path& path) {
  const std::wstring root = path.wstring();
  const DWORD attributes = GetFileAttributesW(root.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError() == ERROR_FILE_NOT_FOUND;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return DeleteFileW(root.c_str()) != 0;
  const bool inside = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || RemoveTreeBelow(root);
  return RemoveDirectoryW(root.c_str()) != 0 && inside;
}

std::filesystem::path UserTemporaryDirectory() {
  std::vector<wchar_t> buffer(MAX_PATH + 1);
  const DWORD n = GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
  if (n == 0 || n >= buffer.size()) {
    std::error_code error;
    return std::filesystem::current_path(error);
  }
  std::filesystem::path path(std::wstring(buffer.data(), n));
  // GetTempPathW ends the name with a separator; parent_path() would otherwise see a last empty
  // component.
  return path.parent_path();
}

}  // namespace vd
