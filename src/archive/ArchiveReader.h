// Reads one CTXf archive: finds it inside its file, checks its header, reads and verifies its
// directory, selects entries by wildcard patterns and decodes and checks them, handing what is
// extracted to an ExtractionDestination, which alone deals with the disk. Every failure throws
// FatalError with the format's message; the caller shows it and ends with status 1.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/ArchiveFormat.h"
#include "archive/ArchiveStream.h"
#include "archive/BlockDecoder.h"
#include "archive/EntryPaths.h"
#include "archive/ExtractionDestination.h"
#include "common/FatalError.h"
#include "platform/FileSystem.h"

namespace vd {

// Where the reader's texts go; the reader itself prints nothing.
struct ReaderOutput {
  // Progress texts meant for standard output, exactly as they are to appear (line breaks and
  // carriage returns included).
  std::function<void(std::string_view)> progress;
  // One line (UTF-8, no line break) meant for standard error: an entry that was not written.
  std::function<void(std::string_view)> problem;
  // The stored name (Windows-1251) of an entry whose data failed their CRC check.
  std::function<void(std::string_view)> crcFailed;
  // An entry's data begin: its name as the progress shows it, for a display of its own.
  std::function<void(std::string_view)> entryStarted;
};

struct ReaderOptions {
  FileSystem* files = nullptr;  // null: the machine's own files
  ReaderOutput output;
  ConsoleEncoding console = ConsoleEncoding::Utf8;
  // Remove the archive file on the failures that ask for it. Only for an archive the program
  // wrote itself (the loading sequence's temporary file); never for one a user named.
  bool deleteArchiveOnFatal = false;
  // Leave a file that already exists at an entry's place as it is (replacing is the default).
  bool keepExisting = false;
  // The most that the selected entries may declare in all when files are written; unset: the
  // space available at the destination.
  std::optional<std::uint64_t> outputLimit;
};

struct ExtractionResult {
  std::uint32_t walked = 0;        // entries of every group passed, selected or not
  std::uint32_t crcFailures = 0;   // selected entries whose data failed their check
  std::uint32_t refusedNames = 0;  // entries not written: an unsafe name, or something in the way
  std::uint32_t kept = 0;          // entries not written because a file of that name was kept
};

class ArchiveReader {
 public:
  ArchiveReader();
  explicit ArchiveReader(ReaderOptions options);
  ~ArchiveReader();
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;

  // Opens `name`, or `name` with ".cxf" appended, finds the archive and checks its header.
  void OpenArchive(const std::filesystem::path& name);
  // A pattern (Windows-1251) for the selection, or "@FILE" to add every non-empty line of FILE
  // (archive/ListFiles.h says how lists are read).
  void AddSelection(std::string_view text);
  void ReadDirectory();
  // writeFiles false: decode and check only, touching nothing on disk.
  ExtractionResult ExtractSelected(const std::filesystem::path& destination, bool writeFiles,
                                   bool keepPaths);
  void CloseArchive();

  // The stored name matches one of the patterns.
  bool IsSelected(const ArchiveEntry& entry) const;
  // What the selected file entries declare in all, in bytes.
  std::uint64_t DeclaredSize() const;

  const std::filesystem::path& archiveName() const noexcept { return archiveName_; }
  std::uint64_t archiveStart() const noexcept { return archiveStart_; }
  const ArchiveHeader& header() const noexcept { return header_; }
  std::span<const ArchiveEntry> entries() const noexcept { return entries_; }
  // Most recently added first.
  std::vector<std::string> selection() const;

 private:
  struct Extraction;

  void Guarded(const std::function<void()>& operation);
  ArchiveStream& Stream();
  // "I/O error" for a read of the archive that came up short of `wanted` (a file position), with
  // the archive's name and the system's reason, or the end of the file where that was the reason.
  FatalError ShortRead(std::uint64_t wanted, bool deleteArchive = false,
                       const char* file = __builtin_FILE(), unsigned line = __builtin_LINE());
  void FindArchiveStart();
  void ReadHeader();
  void AddSelectionText(std::string_view text);

  void ExtractGroup(Extraction& run, std::size_t first, std::size_t count);
  void ExtractSingle(Extraction& run, const ArchiveEntry& entry);
  void ShowProgress(const ArchiveEntry& entry);
  std::vector<std::uint8_t> LoadGroup(const ArchiveEntry& first);
  void CheckCompressedMethod() const;
  void CheckCrc(Extraction& run, const ArchiveEntry& entry, std::uint32_t crc);
  // Each returns the entry's CRC register, ready to be completed. A null file: a test.
  std::uint32_t CopyStored(std::uint32_t size, EntryFile* file);
  std::uint32_t DecodeFileStream(std::uint32_t size, EntryFile* file);
  std::uint32_t WriteSlice(const std::uint8_t* bytes, std::uint32_t size, EntryFile* file);

  FileSystem& files_;
  ReaderOutput output_;
  ConsoleEncoding console_;
  bool deleteArchiveOnFatal_;
  bool keepExisting_;
  std::optional<std::uint64_t> outputLimit_;

  std::unique_ptr<ArchiveStream> stream_;
  std::filesystem::path archiveName_;
  std::uint64_t archiveStart_ = 0;
  ArchiveHeader header_;
  std::vector<ArchiveEntry> entries_;
  std::vector<std::string> selection_;  // in the order added
  BlockDecoder decoder_;
};

}  // namespace vd
