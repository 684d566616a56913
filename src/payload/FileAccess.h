// The few file and allocation calls the start-up load makes, behind one small interface, so that
// tests can make each of them fail (a short read, a full disk, a refused allocation) where the real
// system would not fail on demand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace vd {

class ReadableFile {
 public:
  virtual ~ReadableFile() = default;
  // The length in bytes, or -1 when it cannot be told.
  virtual std::int64_t length() = 0;
  // Fills `out` from `offset` on; false unless every byte was read.
  virtual bool readExactly(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
};

class FileAccess {
 public:
  virtual ~FileAccess() = default;
  // nullptr when the file cannot be opened for reading.
  virtual std::unique_ptr<ReadableFile> openForReading(const std::filesystem::path& path) = 0;
  // Creates or truncates the file and writes all of `bytes`; false on any failure.
  virtual bool writeWholeFile(const std::filesystem::path& path,
                              std::span<const std::uint8_t> bytes) = 0;
  // Deletes a file; a failure is of no consequence to the caller.
  virtual void removeFile(const std::filesystem::path& path) noexcept = 0;
  // Sizes `block` to `size` bytes; false when the memory cannot be had.
  virtual bool allocate(std::vector<std::uint8_t>& block, std::size_t size) noexcept = 0;
};

// The real file system and heap.
FileAccess& SystemFileAccess();

}  // namespace vd
