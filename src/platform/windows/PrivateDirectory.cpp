#include "platform/PrivateDirectory.h"

#include "platform/windows/OwnerOnlyAccess.h"

// clang-format off
#include <windows.h>
#include <aclapi.h>
#include <bcrypt.h>
// clang-format on

#include <array>
#include <memory>
#include <string>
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
  const std::wstring start = (parent / std::filesystem::path(prefix)).wstring();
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
