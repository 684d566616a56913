// Helpers for the archive tests: archives assembled field by field (independently of the
// writer), and what reading them says.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/ArchiveReader.h"
#include "platform/FileSystem.h"
#include "support/Bytes.h"
#include "support/FaultyFileSystem.h"
#include "support/Files.h"

namespace vd::test {

// One directory entry exactly as it will be written.
struct RawEntry {
  std::uint8_t marker = 0x1B;
  std::uint32_t size = 0;
  std::uint16_t fatDate = 0x52CF;  // 2021-06-15
  std::uint16_t fatTime = 0x528F;  // 10:20:30
  std::uint32_t crc = 0;
  std::uint32_t attributes = 0x20;
  std::uint32_t packedSize = 0;
  std::uint32_t offset = 0;
  std::uint8_t flags = 0;
  std::string name;
};

// Lays out: `prefix` unrelated bytes, the 18-byte header, the data added so far, the directory.
class ArchiveBytes {
 public:
  explicit ArchiveBytes(std::size_t prefix = 0, std::uint8_t method = 0);

  // Absolute file position that the next added data will have.
  std::uint32_t here() const;
  void addData(const Bytes& data);
  // A stored single entry whose data are added here.
  void addStored(const std::string& name, const Bytes& data, std::uint32_t attributes = 0x20);
  void addDirectory(const std::string& name);
  void addEmpty(const std::string& name);
  // A stored group of the given members, laid side by side.
  void addStoredGroup(const std::vector<std::pair<std::string, Bytes>>& members);
  void addEntry(const RawEntry& entry) { entries_.push_back(entry); }
  std::vector<RawEntry>& entries() { return entries_; }

  std::uint8_t version = 0x75;
  std::uint8_t method;
  // Set to override the computed directory checksum.
  std::optional<std::uint32_t> checksum;

  Bytes build() const;

 private:
  std::size_t prefix_;
  Bytes data_;
  std::vector<RawEntry> entries_;
};

// A reader whose texts are collected.
struct CapturingReader {
  explicit CapturingReader(FileSystem* files = nullptr, bool deleteArchiveOnFatal = false);
  std::string progress;
  std::string problems;
  ArchiveReader reader;
};

// The FatalCode of a FatalError thrown by `action`, or nullopt when none is thrown.
struct FatalOutcome {
  FatalCode code;
  bool deleteArchive;
  std::string message;      // what the user reads
  std::string detail;       // where it was found, for logs
  std::string explanation;  // the file and the reason, after a bare message
};
std::optional<FatalOutcome> CatchFatal(const std::function<void()>& action);

}  // namespace vd::test
