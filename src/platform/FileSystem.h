// The few file services the archive reader and writer need, behind one interface, so that a test
// can make any of them fail (a full disk, an unwritable file, a directory that cannot be made) and
// so that a Windows build only swaps the implementation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace vd {

class InputFile {
 public:
  virtual ~InputFile() = default;
  virtual std::uint64_t size() const = 0;
  // Reads up to `size` bytes from `offset`; fewer only at the end of the file or on a read error.
  virtual std::size_t readAt(std::uint64_t offset, std::uint8_t* out, std::size_t size) = 0;
  // Why the last readAt came up short of what the file holds; empty when it met the file's end.
  virtual std::error_code lastError() const { return {}; }
};

class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // Appends; false when not every byte was written.
  virtual bool write(const std::uint8_t* data, std::size_t size) = 0;
  // Overwrites bytes already written (the archive writer patches its header at the end).
  virtual bool writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size) = 0;
  // Why the last call that returned false failed, when the implementation knows.
  virtual std::error_code lastError() const { return std::make_error_code(std::errc::io_error); }
};

// A file written in place under its own name: nothing but closing it tells whether every byte
// reached it.
class InPlaceOutputFile : public OutputFile {
 public:
  // Flushes and closes; false when anything could not be written.
  virtual bool close() = 0;
};

// What a committed file gets besides its bytes.
struct FileStamp {
  std::optional<std::int64_t> modified;  // seconds since 1970, taken as they are
  bool readOnly = false;
  // It takes the place of a file the user keeps (an archive, a program, a database file): it gets
  // that file's access rights, owner and group where the system allows, and reaches the disk
  // before its name does. Without a file there, it gets the rights any new file would.
  bool keepReplaced = false;
  // Whatever has the name by the time the file would take it stays: the commit fails with
  // "file exists" instead of replacing it.
  bool keepExisting = false;
  // It is a program: whoever may read it may run it too (a system without such rights ignores it).
  bool executable = false;
};

// A new file written under a unique temporary name beside its target. Only commit() gives it the
// target's name, replacing whatever had that name without writing through it (a link, a hard link
// to a file elsewhere). Dropped uncommitted, it leaves nothing behind.
class PendingFile : public OutputFile {
 public:
  // Writes out what is buffered and sets the stamp on the open file, so that only the rename is
  // left; false with lastError(). A set of files is prepared whole before the first one is
  // renamed. Until then the file is readable by its writer alone.
  virtual bool prepare(const FileStamp& stamp) = 0;
  // Prepares when that was not done and renames it into place; false with lastError().
  virtual bool commit(const FileStamp& stamp) = 0;
  // The name it has in its directory until then (empty where it has none of its own), for a
  // signal handler that must remove it when the program is interrupted.
  virtual std::string temporaryName() const { return {}; }
};

// What a path names, without following a symbolic link at its end.
enum class PathKind { Missing, Directory, File, SymbolicLink, Other };

// A directory held open, so that the names below it are looked up in it and nowhere else: a
// directory swapped for a link between two steps is never followed.
class DirectoryHandle {
 public:
  virtual ~DirectoryHandle() = default;
  // What `name` is in this directory, without following a link.
  virtual PathKind kindOf(const std::string& name) = 0;
  // The subdirectory `name`, made first when missing and `create` is set. A link there is never
  // followed: it fails like anything else that is not a directory.
  virtual std::unique_ptr<DirectoryHandle> openSubdirectory(const std::string& name, bool create,
                                                            std::error_code& error) = 0;
  // A new file to become `name` in this directory when committed.
  virtual std::unique_ptr<PendingFile> createFile(const std::string& name,
                                                  std::error_code& error) = 0;
  virtual bool setModificationTime(std::int64_t seconds, std::error_code& error) = 0;
};

struct DirectoryListing {
  std::vector<std::filesystem::path> names;  // sorted by their bytes, "." and ".." left out
  bool ok = false;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Creates or truncates; nullptr on failure.
  virtual std::unique_ptr<InPlaceOutputFile> createForWriting(
      const std::filesystem::path& path) = 0;

  virtual PathKind kindOf(const std::filesystem::path& path) = 0;
  // A directory, also through a symbolic link.
  virtual bool isDirectory(const std::filesystem::path& path) = 0;
  // Makes one directory whose parent exists; false on failure (also when the name exists).
  virtual bool createDirectory(const std::filesystem::path& path) = 0;
  virtual DirectoryListing listDirectory(const std::filesystem::path& path) = 0;
  virtual bool remove(const std::filesystem::path& path) = 0;
  // Both name the same existing file (also through another name or link).
  virtual bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) = 0;

  // Seconds since 1970-01-01 00:00:00, taken as they are (no time zone is applied either way).
  virtual bool modificationTime(const std::filesystem::path& path, std::int64_t& seconds) = 0;
  virtual bool setModificationTime(const std::filesystem::path& path, std::int64_t seconds) = 0;
  virtual bool isWritable(const std::filesystem::path& path) = 0;
  // Read-only takes every write permission away; writable gives the owner's back.
  virtual bool setReadOnly(const std::filesystem::path& path, bool readOnly) = 0;

  // Opens a regular file for reading without blocking on what is not one (a FIFO, a device); the
  // kind is decided on the opened file, after any link was followed. nullptr with the reason: the
  // only way to open a file for reading, so that every caller can say why it failed.
  virtual std::unique_ptr<InputFile> openInput(const std::filesystem::path& path,
                                               std::error_code& error) = 0;
  // What `path` names after following links (Missing for a dangling link).
  virtual PathKind kindAfterLinks(const std::filesystem::path& path);
  // The directory a user named (links in its path are the user's choice), made with its parents
  // when missing and `create` is set.
  virtual std::unique_ptr<DirectoryHandle> openDirectory(const std::filesystem::path& path,
                                                         bool create, std::error_code& error);
  // Bytes that may still be written below `path` (or its nearest existing parent); nullopt when
  // unknown.
  virtual std::optional<std::uint64_t> availableSpace(const std::filesystem::path& path);
};

// The machine's own files. Holds no state.
FileSystem& LocalFileSystem();

}  // namespace vd
