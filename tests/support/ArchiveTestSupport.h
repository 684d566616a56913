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
  // Written in place of the name's true length.
  std::optional<std::uint16_t> nameLength;
};

// Lays out: `prefix` unrelated bytes, the 18-byte header, the data added so far, the directory
// (or, with buildDirectoryFirst, the directory before the data).
class ArchiveBytes {
 public:
  using Members = std::vector<std::pair<std::string, Bytes>>;

  explicit ArchiveBytes(std::size_t prefix = 0, std::uint8_t method = 0);

  // Absolute file position that the next added data will have.
  std::uint32_t here() const;
  void addData(const Bytes& data);
  // A stored single entry whose data are added here.
  void addStored(const std::string& name, const Bytes& data, std::uint32_t attributes = 0x20);
  void addDirectory(const std::string& name);
  void addEmpty(const std::string& name);
  // A single entry compressed with the archive's method, its data added here.
  void addCompressed(const std::string& name, const Bytes& data);
  // A stored group of the given members, laid side by side.
  void addStoredGroup(const Members& members);
  // The members side by side, compressed as one block with the archive's method.
  void addCompressedGroup(const Members& members);
  void addEntry(const RawEntry& entry) { entries_.push_back(entry); }
  std::vector<RawEntry>& entries() { return entries_; }
  // The data added so far, to be damaged in place.
  Bytes& data() { return data_; }

  std::uint8_t version = 0x75;
  std::uint8_t method;
  std::uint8_t prefixByte = 0x5A;
  // Set to override what the header and directory would say.
  std::optional<std::uint32_t> checksum;
  std::optional<std::uint32_t> entryCount;
  std::optional<std::uint32_t> directoryOffset;

  Bytes build() const;
  // The directory right behind the header and the data behind it, so that the data end the file.
  // Entry offsets are taken as build() would place the data and moved behind the directory.
  Bytes buildDirectoryFirst() const;

 private:
  void addGroup(const Members& members, bool compressed);
  Bytes header(std::uint32_t dataToDirectory) const;
  Bytes directory() const;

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
