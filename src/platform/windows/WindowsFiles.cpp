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

// The path the system reached the open file or folder by, every link resolved; empty when it
// cannot say.
std::wstring FinalPath(HANDLE handle) {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (int attempt = 0; attempt < 2; ++attempt) {
    const DWORD length =
        GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()), 0);
    if (length == 0) return {};
    if (length < buffer.size()) {
      std::wstring path(buffer.data(), length);
      while (path.size() > 1 && path.back() == L'\\') path.pop_back();
      return path;
    }
    buffer.resize(length + 1);
  }
  return {};
}

// Names compare as the file system compares them: without regard to case.
bool SameText(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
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
    // A file the system is to delete takes no other name: unmarked for the rename alone, and
    // marked again when the rename fails, since the run may still end at any moment.
    if (!SetDeleteOnClose(file_.get(), false)) return fail();
    if (!TakeName(stamp.keepExisting)) {
      SetDeleteOnClose(file_.get(), true);
      return false;
    }
    committed_ = true;
    // Read-only only under its name: a read-only temporary left by a failed rename could not be
    // deleted.
    if (!SetReadOnlyOn(file_.get(), readOnly_)) return fail();
    return file_.reset() || fail();
  }
  std::string temporaryName() const override { return shown_; }

 private:
  bool fail() {
    error_ = LastSystemError();
    return false;
  }

  // Renames the file over the target. Windows refuses to replace a read-only file, which a second
  // extraction of read-only entries meets: its attribute is cleared for the rename and put back
  // when the rename fails all the same.
  bool TakeName(bool keepExisting) {
    if (RenameOpenFile(file_.get(), target_, !keepExisting)) return true;
    DWORD code = GetLastError();
    if (code == ERROR_ACCESS_DENIED && !keepExisting && SetTargetReadOnly(false)) {
      if (RenameOpenFile(file_.get(), target_, true)) return true;
      code = GetLastError();
      SetTargetReadOnly(true);
    }
    error_ = code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS
                 ? std::make_error_code(std::errc::file_exists)
                 : SystemError(static_cast<int>(code));
    return false;
  }

  // Only a plain file at the target's name itself (a link is replaced as a name, never changed),
  // and only when its read-only attribute is the one that changes.
  bool SetTargetReadOnly(bool readOnly) {
    const DWORD attributes = GetFileAttributesW(target_.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0 ||
        ((attributes & FILE_ATTRIBUTE_READONLY) != 0) == readOnly) {
      return false;
    }
    const Handle target(CreateFileW(target_.c_str(), FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    return target.valid() && SetReadOnlyOn(target.get(), readOnly);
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
    if (!PlainFolderBelow(path, directory.get())) {
      error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
      return nullptr;
    }
    return std::make_unique<WinDirectory>(directory.release(), path, held_);
  }

  // Wine opens a Unix symbolic link as the folder it leads to, and the handle then looks like a
  // plain folder; the name, read after the handle is held, still shows a link, and the handle's
  // own path shows where it led. Either is refused.
  bool PlainFolderBelow(const fs::path& path, HANDLE opened) const {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      return false;
    }
    const std::wstring here = FinalPath(held_.back()->get());
    const std::wstring there = FinalPath(opened);
    if (here.empty() || there.empty()) return true;  // a system that cannot say: the name decides
    const std::size_t cut = there.find_last_of(L'\\');
    return cut != std::wstring::npos && SameText(there.substr(0, cut), here);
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

OVERLAPPED OverlappedAt(std::uint64_t offset) {
  OVERLAPPED where{};
  where.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  where.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return where;
}

bool WriteAllAt(HANDLE file, std::uint64_t offset, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const DWORD piece = static_cast<DWORD>(size < (1u << 30) ? size : (1u << 30));
    OVERLAPPED where = OverlappedAt(offset);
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
