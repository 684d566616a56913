// The machine's file services on Windows, by handle: every directory of a walk, from its root down
// to the one being written, is held open without FILE_SHARE_DELETE, so that nobody can rename one
// or put a junction in its place until we are done (the names below are still resolved by path,
// which those handles keep leading to the same directories); files are created under a new name
// beside their target and renamed over it through their own handle; inputs are classified on the
// opened handle.
#include "platform/windows/WindowsFiles.h"

// clang-format off
#include <windows.h>
#include <bcrypt.h>
// clang-format on

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/FileProblems.h"
#include "platform/PathText.h"
#include "platform/PendingNames.h"
#include "platform/SystemErrors.h"
#include "platform/windows/WindowsHandle.h"

namespace vd::windows {
namespace fs = std::filesystem;

namespace {

constexpr DWORD kShareAllButDelete = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::int64_t kTicksFrom1601To1970 = 116'444'736'000'000'000;

// The failures that end a whole extraction are told apart by their portable codes.
std::error_code LastSystemError() {
  const DWORD code = GetLastError();
  switch (code) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return std::make_error_code(std::errc::no_space_on_device);
    case ERROR_WRITE_PROTECT:
      return std::make_error_code(std::errc::read_only_file_system);
    default:
      return SystemError(static_cast<int>(code));
  }
}

std::string PendingName() {
  static constexpr char kDigits[] = "0123456789abcdef";
  unsigned char bytes[kPendingRandomDigits / 2];
  if (BCryptGenRandom(nullptr, bytes, sizeof bytes, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) {
    return {};
  }
  std::string name(kPendingPrefix);
  for (const unsigned char b : bytes) {
    name += kDigits[b >> 4];
    name += kDigits[b & 15];
  }
  name += kPendingSuffix;
  return name;
}

// Renames the open file to `target` (a full path), replacing what is there: a file, or a link as
// a name (never what it points at).
bool RenameOpenFile(HANDLE file, const std::wstring& target, bool replace) {
  const std::size_t bytes = sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t);
  std::vector<unsigned char> buffer(bytes, 0);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = replace ? TRUE : FALSE;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
  std::memcpy(info->FileName, target.c_str(), target.size() * sizeof(wchar_t));
  return SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(bytes)) != 0;
}

// Marked, the file goes when its last handle closes, however the program ends (Ctrl+C, a kill, a
// crash): a pending file never outlives its writer. Unmarked just before it takes its name.
bool SetDeleteOnClose(HANDLE file, bool remove) {
  FILE_DISPOSITION_INFO info{};
  info.DeleteFile = remove ? TRUE : FALSE;
  return SetFileInformationByHandle(file, FileDispositionInfo, &info, sizeof(info)) != 0;
}

class WinPendingFile final : public PendingFile {
 public:
  WinPendingFile(HANDLE file, std::wstring temporary, std::wstring target, std::string shown)
      : file_(file),
        temporary_(std::move(temporary)),
        target_(std::move(target)),
        shown_(std::move(shown)) {}
  ~WinPendingFile() override {
    if (!committed_) {
      file_.reset();
      DeleteFileW(temporary_.c_str());
    }
  }

  bool write(const std::uint8_t* data, std::size_t size) override {
    if (size == 0) return true;
    if (!WriteAllAt(file_.get(), end_, data, size)) return fail();
    end_ += size;
    return true;
  }
  bool writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size) override {
    if (offset + size > end_) return false;
    return size == 0 || WriteAllAt(file_.get(), offset, data, size) || fail();
  }
  std::error_code lastError() const override { return error_; }

  // Still marked for deletion: a run that ends before the rename leaves nothing.
  bool prepare(const FileStamp& stamp) override {
    if (prepared_) return true;
    if (!file_.valid()) return fail();
    if (stamp.modified) {
      const FILETIME time = ToFileTime(*stamp.modified);
      if (!SetFileTime(file_.get(), nullptr, nullptr, &time)) return fail();
    }
    if (stamp.keepReplaced && !FlushFileBuffers(file_.get())) return fail();
    prepared_ = true;
    readOnly_ = stamp.readOnly;
    return true;
  }

  bool commit(const FileStamp& stamp) override {
    if (!prepare(stamp)) return false;
    if (!SetDeleteOnClose(file_.get(), false)) return fail();
    if (!SetReadOnlyOn(file_.get(), readOnly_)) return fail();
    if (!RenameOpenFile(file_.get(), target_, !stamp.keepExisting)) {
      const DWORD code = GetLastError();
      if (code != ERROR_ALREADY_EXISTS && code != ERROR_FILE_EXISTS) return fail();
      error_ = std::make_error_code(std::errc::file_exists);
      return false;
    }
    committed_ = true;
    return file_.reset() || fail();
  }
  std::string temporaryName() const override { return shown_; }

 private:
  bool fail() {
    error_ = LastSystemError();
    return false;
  }

  Handle file_;
  std::wstring temporary_;
  std::wstring target_;
  std::string shown_;
  std::uint64_t end_ = 0;
  bool prepared_ = false;
  bool readOnly_ = false;
  bool committed_ = false;
  std::error_code error_;
};

class WinDirectory final : public DirectoryHandle {
 public:
  // `above`: the handles of every directory between the walk's root and this one, held as long
  // as this one is. A name below is resolved through the whole path again, so none of them may be
  // renamed or swapped for a junction meanwhile: a handle without FILE_SHARE_DELETE forbids both.
  WinDirectory(HANDLE directory, fs::path path, std::vector<std::shared_ptr<Handle>> above = {})
      : held_(std::move(above)), path_(std::move(path)) {
    held_.push_back(std::make_shared<Handle>(directory));
  }

  PathKind kindOf(const std::string& name) override {
    return KindOfName((path_ / PathFromUtf8(name)).wstring());
  }

  std::unique_ptr<DirectoryHandle> openSubdirectory(const std::string& name, bool create,
                                                    std::error_code& error) override {
    const fs::path path = path_ / PathFromUtf8(name);
    if (create && !CreateDirectoryW(path.c_str(), nullptr) &&
        GetLastError() != ERROR_ALREADY_EXISTS) {
      error = LastSystemError();
      return nullptr;
    }
    // The name itself, a junction or link included, never what it leads to.
    Handle directory(CreateFileW(
        path.c_str(),
        FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
        kShareAllButDelete, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!directory.valid()) {
      error = LastSystemError();
      return nullptr;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(directory.get(), &info)) {
      error = LastSystemError();
      return nullptr;
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
      return nullptr;
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      error = std::make_error_code(std::errc::not_a_directory);
      return nullptr;
    }
    return std::make_unique<WinDirectory>(directory.release(), path, held_);
  }

  std::unique_ptr<PendingFile> createFile(const std::string& name,
                                          std::error_code& error) override {
    for (int attempt = 0; attempt < 16; ++attempt) {
      const std::string temporary = PendingName();
      if (temporary.empty()) break;
      const std::wstring path = (path_ / PathFromUtf8(temporary)).wstring();
      HANDLE file =
          CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE | FILE_WRITE_ATTRIBUTES,
                      0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file != INVALID_HANDLE_VALUE) {
        SetDeleteOnClose(file, true);  // where the system cannot, the destructor still removes it
        return std::make_unique<WinPendingFile>(file, path, (path_ / PathFromUtf8(name)).wstring(),
                                                temporary);
      }
      if (GetLastError() != ERROR_FILE_EXISTS) break;
    }
    error = LastSystemError();
    return nullptr;
  }

  bool setModificationTime(std::int64_t seconds, std::error_code& error) override {
    const FILETIME time = ToFileTime(seconds);
    if (SetFileTime(held_.back()->get(), nullptr, nullptr, &time)) return true;
    error = LastSystemError();
    return false;
  }

 private:
  std::vector<std::shared_ptr<Handle>> held_;  // from the root down to this directory
  fs::path path_;
};

bool MakeDirectories(const fs::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const fs::path parent = path.parent_path();
  if (!parent.empty() && parent != path && !MakeDirectories(parent)) return false;
  return CreateDirectoryW(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

}  // namespace

PathKind KindOfName(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::Missing;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return PathKind::SymbolicLink;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return PathKind::Directory;
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return PathKind::Other;
  return PathKind::File;
}

bool WriteAllAt(HANDLE file, std::uint64_t offset, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const DWORD piece = static_cast<DWORD>(size < (1u << 30) ? size : (1u << 30));
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    where.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD done = 0;
    if (!WriteFile(file, data, piece, &done, &where) || done != piece) return false;
    offset += piece;
    data += piece;
    size -= piece;
  }
  return true;
}

PathKind KindAfterLinks(const fs::path& path) {
  const Handle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) return PathKind::Missing;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file.get(), &info)) return PathKind::Other;
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return PathKind::Directory;
  return GetFileType(file.get()) == FILE_TYPE_DISK ? PathKind::File : PathKind::Other;
}

std::unique_ptr<DirectoryHandle> OpenDirectory(const fs::path& given, bool create,
                                               std::error_code& error) {
  // A bare file name's directory is the current one.
  const fs::path path = given.empty() ? fs::path(L".") : given;
  if (create && !MakeDirectories(path)) {
    error = LastSystemError();
    return nullptr;
  }
  // Links on the way to the destination are the user's choice, so they are followed here.
  Handle directory(CreateFileW(
      path.c_str(),
      FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
      kShareAllButDelete, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!directory.valid()) {
    error = LastSystemError();
    return nullptr;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(directory.get(), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    error = std::make_error_code(std::errc::not_a_directory);
    return nullptr;
  }
  return std::make_unique<WinDirectory>(directory.release(), path);
}

std::optional<std::uint64_t> AvailableSpace(const fs::path& path) {
  fs::path existing = path.empty() ? fs::path(L".") : path;
  while (!existing.empty() && GetFileAttributesW(existing.c_str()) == INVALID_FILE_ATTRIBUTES) {
    const fs::path parent = existing.parent_path();
    if (parent == existing) break;
    existing = parent;
  }
  ULARGE_INTEGER available;
  if (existing.empty() || !GetDiskFreeSpaceExW(existing.c_str(), &available, nullptr, nullptr)) {
    return std::nullopt;
  }
  return available.QuadPart;
}

std::int64_t FromFileTime(const FILETIME& stamp) {
  const std::int64_t ticks =
      (static_cast<std::int64_t>(stamp.dwHighDateTime) << 32) | stamp.dwLowDateTime;
  return (ticks - kTicksFrom1601To1970) / kTicksPerSecond;
}

FILETIME ToFileTime(std::int64_t seconds) {
  const std::int64_t ticks = seconds * kTicksPerSecond + kTicksFrom1601To1970;
  FILETIME stamp;
  stamp.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFF);
  stamp.dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(ticks) >> 32);
  return stamp;
}

bool SetReadOnlyOn(HANDLE file, bool readOnly) {
  FILE_BASIC_INFO info;
  if (!GetFileInformationByHandleEx(file, FileBasicInfo, &info, sizeof(info))) return false;
  DWORD after = readOnly ? (info.FileAttributes | FILE_ATTRIBUTE_READONLY)
                         : (info.FileAttributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
  if (after == info.FileAttributes) return true;
  if (after == 0) after = FILE_ATTRIBUTE_NORMAL;  // zero would mean "leave as they are"
  info.FileAttributes = after;
  info.CreationTime.QuadPart = 0;  // zero times leave the times as they are
  info.LastAccessTime.QuadPart = 0;
  info.LastWriteTime.QuadPart = 0;
  info.ChangeTime.QuadPart = 0;
  return SetFileInformationByHandle(file, FileBasicInfo, &info, sizeof(info)) != 0;
}

}  // namespace vd::windows
