/*
 * Reads and writes local files on Windows and answers questions about names, times and attributes.
 * LocalFileSystem hands out one WinFileSystem, whose openInput gives a WinInputFile reading by
 * offset up to the size seen at opening, and whose createForWriting gives a WinOutputFile that
 * appends and may rewrite what it already wrote. Directory handles, free space and link-following
 * kinds are passed on to the windows helpers.
 */
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/FileProblems.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"
#include "platform/SystemErrors.h"
#include "platform/windows/WindowsFiles.h"
#include "platform/windows/WindowsHandle.h"

namespace vd {
namespace fs = std::filesystem;
using windows::Handle;
using windows::WriteAllAt;

namespace {

// Reads at given offsets from a file whose size was taken at opening, so reads stop there even if
// the file grows later.
class WinInputFile final : public InputFile {
 public:
  WinInputFile(HANDLE file, std::uint64_t size) : file_(file), size_(size) {}

  std::uint64_t size() const override { return size_; }

  std::size_t readAt(std::uint64_t offset, std::uint8_t* out, std::size_t size) override {
    std::size_t got = 0;
    error_.clear();
    // Short reads are resumed from where they ended, until the request or the size is met.
    while (got < size && offset + got < size_) {
      // ReadFile counts in a DWORD, so each read asks for at most 1 GiB: a 3 GiB request takes
      // three reads.
      const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size - got, 1u << 30));
      OVERLAPPED where = windows::OverlappedAt(offset + got);
      DWORD done = 0;
      if (!ReadFile(file_.get(), out + got, piece, &done, &where)) {
        const DWORD code = GetLastError();
        // Reaching the end is no error: the bytes read so far are returned and lastError stays
        // clear.
        if (code != ERROR_HANDLE_EOF) error_ = SystemError(static_cast<int>(code));
        break;
      }
      // Zero bytes with success also ends the loop, so it cannot spin without progress.
      if (done == 0) break;
      got += done;
    }
    return got;
  }
  std::error_code lastError() const override { return error_; }

 private:
  Handle file_;
  std::uint64_t size_;
  std::error_code error_;
};

// Writes a new file from its start: write appends at end_, and writeAt may only rewrite bytes
// already written.
class WinOutputFile final : public InPlaceOutputFile {
 public:
  explicit WinOutputFile(HANDLE file) : file_(file) {}

  bool write(const std::uint8_t* data, std::size_t size) override {
    if (!file_.valid()) return false;
    if (size == 0) return true;  // empty spans carry no pointer
    if (!WriteAllAt(file_.get(), end_, data, size)) return false;
    end_ += size;
    return true;
  }

  bool writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size) override {
    // A range past end_ is refused: with end_ at 100, writing 20 bytes at offset 90 fails.
    if (!file_.valid() || offset + size > end_) return false;
    return size == 0 || WriteAllAt(file_.get(), offset, data, size);
  }

  bool close() override {
    if (!file_.valid()) return false;
    return file_.reset();
  }

 private:
  Handle file_;
  std::uint64_t end_ = 0;  // every write appends here, whatever writeAt did before
};

// A handle on the name itself (a link is not followed) that may change times and attributes.
Handle OpenForAttributes(const fs::path& path, DWORD access) {
  // Sharing every access lets the open succeed while others hold the file; backup semantics let it
  // open a directory too.
  return Handle(CreateFileW(
      path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

bool Identify(const fs::path& path, BY_HANDLE_FILE_INFORMATION& info) {
  // Following links here: two names of one file are the same file whichever way they lead there.
  const Handle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return file.valid() && GetFileInformationByHandle(file.get(), &info) != 0;
}

// Others may be writing the file or renaming it meanwhile (a log, a document open in an editor):
// reading shares every access, and the reason for a failure is taken at once, before any other
// call can overwrite it.
std::unique_ptr<InputFile> OpenReadable(const fs::path& path, std::error_code& error) {
  Handle file(CreateFileW(path.c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    error = LastSystemError();
    // A failed open of a directory is reported as such, in place of the system's own code.
    if (windows::KindAfterLinks(path) == PathKind::Directory) {
      error = std::make_error_code(std::errc::is_a_directory);
    }
    return nullptr;
  }
  // A device (CON, a serial port, a pipe) is no file to read an archive from.
  if (GetFileType(file.get()) != FILE_TYPE_DISK) {
    error = make_error_code(FileProblem::NotRegularFile);
    return nullptr;
  }
  LARGE_INTEGER length;
  // A negative length is refused too, so the unsigned size handed on below is never a wrapped
  // value.
  if (!GetFileSizeEx(file.get(), &length) || length.QuadPart < 0) {
    error = LastSystemError();
    return nullptr;
  }
  return std::make_unique<WinInputFile>(file.release(),
                                        static_cast<std::uint64_t>(length.QuadPart));
}

class WinFileSystem final : public FileSystem {
 public:
  std::unique_ptr<InPlaceOutputFile> createForWriting(const fs::path& path) override {
    // CREATE_ALWAYS empties a file already at the name, and sharing nothing keeps others out while
    // it is written.
    Handle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return nullptr;
    // A device name opens without error but is no disk file, so it is refused.
    if (GetFileType(file.get()) != FILE_TYPE_DISK) return nullptr;
    return std::make_unique<WinOutputFile>(file.release());
  }

  std::unique_ptr<InputFile> openInput(const fs::path& path, std::error_code& error) override {
    return OpenReadable(path, error);
  }

  PathKind kindAfterLinks(const fs::path& path) override { return windows::KindAfterLinks(path); }

  std::unique_ptr<DirectoryHandle> openDirectory(const fs::path& path, bool create,
                                                 std::error_code& error) override {
    return windows::OpenDirectory(path, create, error);
  }

  std::optional<std::uint64_t> availableSpace(const fs::path& path) override {
    return windows::AvailableSpace(path);
  }

  PathKind kindOf(const fs::path& path) override { return windows::KindOfName(path.wstring()); }

  bool isDirectory(const fs::path& path) override {
    BY_HANDLE_FILE_INFORMATION info;
    return Identify(path, info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  }

  bool createDirectory(const fs::path& path) override {
    return CreateDirectoryW(path.c_str(), nullptr) != 0;
  }

  DirectoryListing listDirectory(const fs::path& path) override {
    DirectoryListing listing;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileExW((path / L"*").c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return listing;
    do {
      const std::wstring name = found.cFileName;
      if (name != L"." && name != L"..") listing.names.emplace_back(name);
    } while (FindNextFileW(search, &found));
    // Only ERROR_NO_MORE_FILES means the search ran to its end; any other stop returns the names
    // unsorted and ok not set.
    const bool complete = GetLastError() == ERROR_NO_MORE_FILES;
    FindClose(search);
    if (!complete) return listing;
    // Ordered by the wide text's code units, whatever order the search gave: uppercase B (0x42)
    // comes before lowercase a (0x61).
    std::sort(listing.names.begin(), listing.names.end(),
              [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); });
    listing.ok = true;
    return listing;
  }

  bool remove(const fs::path& path) override {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return RemoveDirectoryW(path.c_str()) != 0;
    return DeleteFileW(path.c_str()) != 0;
  }

  bool sameFile(const fs::path& a, const fs::path& b) override {
    BY_HANDLE_FILE_INFORMATION first;
    BY_HANDLE_FILE_INFORMATION second;
    // Same volume and same file index mean one file, so two hard links or two spellings of one
    // path match.
    return Identify(a, first) && Identify(b, second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
  }

  bool modificationTime(const fs::path& path, std::int64_t& seconds) override {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
    seconds = windows::FromFileTime(data.ftLastWriteTime);
    return true;
  }

  bool setModificationTime(const fs::path& path, std::int64_t seconds) override {
    const Handle file = OpenForAttributes(path, FILE_WRITE_ATTRIBUTES);
    if (!file.valid()) return false;
    const FILETIME stamp = windows::ToFileTime(seconds);
    // Null creation and access times leave those as they are; only the last write time is set.
    return SetFileTime(file.get(), nullptr, nullptr, &stamp) != 0;
  }

  bool isWritable(const fs::path& path) override {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // Only the read-only attribute is checked, not access lists; a path whose attributes cannot be
    // read counts as not writable.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) == 0;
  }

  bool setReadOnly(const fs::path& path, bool readOnly) override {
    const Handle file = OpenForAttributes(path, FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES);
    return file.valid() && windows::SetReadOnlyOn(file.get(), readOnly);
  }
};

}  // namespace

// Made once, on the first call, even when several threads make that call together.
FileSystem& LocalFileSystem() {
  static WinFileSystem instance;
  return instance;
}

}  // namespace vd
