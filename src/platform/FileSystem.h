// The few file services the archive reader and writer need, behind one interface, so that a test
// can make any of them fail (a full disk, an unwritable file, a directory that cannot be made) and
// so that a Windows build only swaps the implementation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace vd {

class InputFile {
 public:
  virtual ~InputFile() = default;
  virtual std::uint64_t size() const = 0;
  // Reads up to `size` bytes from `offset`; fewer only at the end of the file or on a read error.
  virtual std::size_t readAt(std::uint64_t offset, std::uint8_t* out, std::size_t size) = 0;
};

class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // Appends; false when not every byte was written.
  virtual bool write(const std::uint8_t* data, std::size_t size) = 0;
  // Overwrites bytes already written (the archive writer patches its header at the end).
  virtual bool writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size) = 0;
  // Flushes and closes; false when anything could not be written.
  virtual bool close() = 0;
};

// What a path names, without following a symbolic link at its end.
enum class PathKind { Missing, Directory, File, SymbolicLink, Other };

struct DirectoryListing {
  std::vector<std::filesystem::path> names;  // sorted by their bytes, "." and ".." left out
  bool ok = false;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // nullptr when the file cannot be opened for reading.
  virtual std::unique_ptr<InputFile> openForReading(const std::filesystem::path& path) = 0;
  // Creates or truncates; nullptr on failure.
  virtual std::unique_ptr<OutputFile> createForWriting(const std::filesystem::path& path) = 0;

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
};

// The machine's own files. Holds no state.
FileSystem& LocalFileSystem();

}  // namespace vd
