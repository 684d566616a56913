// Helpers for the archive tests: archives assembled field by field (independently of the
// writer), scratch directories, and a file layer that fails on demand.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/ArchiveReader.h"
#include "platform/FileSystem.h"
#include "platform/ForwardingFileSystem.h"
#include "support/Bytes.h"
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

// The machine's files, except for what a test tells to fail.
class FaultyFileSystem : public ForwardingFileSystem {
 public:
  FaultyFileSystem() : ForwardingFileSystem(LocalFileSystem(), SafeCalls::FromBasicCalls) {}

  bool failCreate = false;
  bool failDirectory = false;
  bool failClose = false;
  // Writes fail once this many bytes have gone to one output file.
  std::size_t writeLimit = static_cast<std::size_t>(-1);
  bool failPatch = false;
  // What availableSpace reports (unset: unknown).
  std::optional<std::uint64_t> space;
  // Files opened for reading fail with an I/O error on the bytes of this range (a bad sector).
  std::optional<std::pair<std::uint64_t, std::uint64_t>> badSector;

  std::unique_ptr<InputFile> openInput(const std::filesystem::path& path,
                                       std::error_code& error) override;

  std::unique_ptr<InPlaceOutputFile> createForWriting(const std::filesystem::path& path) override;
  bool createDirectory(const std::filesystem::path& path) override;
  std::optional<std::uint64_t> availableSpace(const std::filesystem::path&) override {
    return space;
  }
};

}  // namespace vd::test
