// The folder that extracted entries are written into, and everything about it that is the disk's
// business rather than the archive's: which names may be written, the folders made on the way,
// files kept or replaced, refusal messages, the room there is, and the folders' times. The reader
// decodes; this receives the decoded bytes.
//
// The destination is held open and every folder below it is opened through its parent, never by a
// path again: a folder swapped for a link halfway through cannot send a file elsewhere. Files are
// written under a temporary name and renamed over what was there, so nothing at the target (a
// link, a hard link, a FIFO) is ever written through.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "archive/ArchiveFormat.h"
#include "common/UserFacingError.h"
#include "platform/FileSystem.h"

namespace vd {

// Refused before anything is written: the selected entries declare more than may be written.
class OutputLimitError : public UserFacingError {
 public:
  OutputLimitError(std::uint64_t declared, std::uint64_t limit, const std::string& where,
                   const std::string& outcome = "nothing was written");
  std::uint64_t declared() const noexcept { return declared_; }
  std::uint64_t limit() const noexcept { return limit_; }

 private:
  std::uint64_t declared_;
  std::uint64_t limit_;
};

// One entry's file while its bytes come in. Dropped unfinished, nothing takes the entry's name.
class EntryFile {
 public:
  EntryFile(std::unique_ptr<PendingFile> file, std::filesystem::path shown);
  ~EntryFile();
  EntryFile(const EntryFile&) = delete;
  EntryFile& operator=(const EntryFile&) = delete;

  // A failed write ends the run ("I/O error" with the file and the system's reason).
  void write(const std::uint8_t* data, std::size_t size, bool deleteArchiveOnFailure);

 private:
  friend class ExtractionDestination;
  std::unique_ptr<PendingFile> file_;
  std::filesystem::path shown_;
};

struct DestinationOptions {
  FileSystem* files = nullptr;  // null: the machine's own files
  std::filesystem::path root;
  bool keepPaths = true;
  // Leave a file that already exists at an entry's place as it is (replacing is the default).
  bool keepExisting = false;
  // One line (UTF-8, no line break): an entry that was not written, and why.
  std::function<void(std::string_view)> problem;
};

class ExtractionDestination {
 public:
  explicit ExtractionDestination(DestinationOptions options);
  ~ExtractionDestination();
  ExtractionDestination(const ExtractionDestination&) = delete;
  ExtractionDestination& operator=(const ExtractionDestination&) = delete;

  // Refuses before anything is written when `declared` bytes would not fit where they go. A
  // destination that cannot be made at all is said so, with the system's reason.
  void CheckRoom(std::uint64_t declared);

  // Makes the entry's folders and decides whether it is written. Null when it is not: its name is
  // unsafe or empty, something other than a file is in the way (reported), a file is there and is
  // to be kept (counted), or it is a folder entry (nothing more to write; its time is noted).
  struct Place {
    std::unique_ptr<DirectoryHandle> owned;  // null when the entry goes right into the root
    DirectoryHandle* directory = nullptr;
    std::string name;             // UTF-8, in `directory`
    std::filesystem::path shown;  // for messages
  };
  std::unique_ptr<Place> Prepare(const ArchiveEntry& entry);
  // The entry's file under a temporary name; null (reported) when it cannot be made for a reason
  // of its own. A reason that no later entry escapes either (a full disk) ends the run.
  std::unique_ptr<EntryFile> Create(const ArchiveEntry& entry, const Place& place);
  // Stamps the file and gives it its name.
  void Finish(const ArchiveEntry& entry, EntryFile& file);
  // Folder times go on last: writing a folder's contents changes its time.
  void RestoreDirectoryTimes();

  std::uint32_t refused() const noexcept { return refused_; }
  std::uint32_t kept() const noexcept { return kept_; }

 private:
  std::unique_ptr<Place> Refuse(const ArchiveEntry& entry, const std::string& reason);
  DirectoryHandle& Root();
  bool OpenDirectories(const ArchiveEntry& entry, std::span<const std::string> components,
                       Place& place);

  FileSystem& files_;
  std::filesystem::path root_;
  bool keepPaths_;
  bool keepExisting_;
  std::function<void(std::string_view)> problem_;
  // Opened (and made) on demand, so that a run that writes nothing leaves no trace.
  std::unique_ptr<DirectoryHandle> rootHandle_;
  // Folder entries whose stamps are set once everything inside them is written.
  std::vector<std::pair<std::vector<std::string>, std::int64_t>> directoryTimes_;
  std::uint32_t refused_ = 0;
  std::uint32_t kept_ = 0;
};

// The bound a run is held to: `limit` when one is given (for a test as well, which writes nothing
// but decodes all the same), otherwise the room at the destination. Null destination: a test.
void CheckOutputLimit(std::uint64_t declared, const std::optional<std::uint64_t>& limit,
                      ExtractionDestination* destination);

}  // namespace vd
