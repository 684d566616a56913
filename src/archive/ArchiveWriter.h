// Writes CTXf archives that the reader reads back: header, entry data (stored, or compressed
// through the block encoder), solid groups, and the directory with its checksum. The same items
// always give the same bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "archive/EntrySource.h"
#include "archive/FatTime.h"
#include "common/UserFacingError.h"
#include "platform/FileSystem.h"

namespace vd {

struct ArchiveItem {
  std::string name;  // stored path: Windows-1251, backslash between directories
  bool directory = false;
  FatStamp stamp;
  std::uint32_t attributes = 0;
  // A file's bytes, fetched when the item is written (so that only one group is in memory).
  std::function<std::vector<std::uint8_t>()> content;
  // Or the file to read them from in parts when the item is written; takes precedence over
  // `content`, and keeps a file of any size out of memory.
  std::function<std::unique_ptr<EntrySource>()> open;
};

class ArchiveWriteError : public UserFacingError {
 public:
  explicit ArchiveWriteError(const std::string& text)
      : UserFacingError(text, MessageStyle{"Error", MessageIcon::Error, false}) {}
};

// Hears how many bytes of the files' data have just been packed: block by block inside a large
// file, so that a progress display keeps moving.
using PackedBytes = std::function<void(std::uint64_t)>;

// One item's bytes cannot be had ("PATH: REASON"); the archive itself is still sound.
class ArchiveInputError : public ArchiveWriteError {
 public:
  using ArchiveWriteError::ArchiveWriteError;
};

struct WriteOptions {
  std::uint8_t method = 0;  // 0 stores; 1..6 compress through the block encoder
  bool solid = false;       // files in solid groups (directory entries first)
};

// How a write on disk reports what went wrong, and how far it has come.
struct WriteReporting {
  // Set: an item whose content or source throws ArchiveInputError before any of its bytes is
  // written is left out and passed here. Unset: the error ends the run.
  std::function<void(const std::string&)> onSkipped;
  // The file being written, named in a write failure.
  std::string outputName;
  PackedBytes packed;
};

// Writes the whole archive to `out` from its first byte, patching the header last. Throws
// ArchiveWriteError on a write failure or an item the format cannot hold.
void WriteArchive(OutputFile& out, std::span<const ArchiveItem> items, const WriteOptions& options,
                  const WriteReporting& reporting = {});

// An archive written into memory.
class MemoryOutput final : public OutputFile {
 public:
  bool write(const std::uint8_t* data, std::size_t size) override;
  bool writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size) override;
  std::vector<std::uint8_t> bytes;
};

// The same archive in memory.
std::vector<std::uint8_t> BuildArchive(std::span<const ArchiveItem> items,
                                       const WriteOptions& options);

}  // namespace vd
