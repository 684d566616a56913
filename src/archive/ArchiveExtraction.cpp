// Walking the directory group by group, decoding what is selected, checking every entry's CRC and
// writing files below the destination. The destination is held open and every directory below it
// is opened through its parent, never by a path again: a directory swapped for a link halfway
// through cannot send a file elsewhere. Files are written under a temporary name and renamed over
// what was there, so nothing at the target (a link, a hard link, a FIFO) is ever written through.
#include <algorithm>
#include <cerrno>
#include <string>

#include "archive/ArchiveReader.h"
#include "archive/FatTime.h"
#include "common/Cp1251.h"
#include "common/Crc32.h"
#include "common/FatalError.h"
#include "common/TerminalText.h"
#include "platform/PathText.h"

namespace vd {
namespace fs = std::filesystem;

struct ArchiveReader::Extraction {
  fs::path destination;
  bool writeFiles = false;
  bool keepPaths = false;
  // Opened (and made) on demand, so that a run that writes nothing leaves no trace.
  std::unique_ptr<DirectoryHandle> root;
  // Directory entries whose stamps are set once everything inside them is written.
  std::vector<std::pair<std::vector<std::string>, std::int64_t>> directoryTimes;
  ExtractionResult result;
};

struct ArchiveReader::Target {
  std::unique_ptr<DirectoryHandle> owned;  // null when the entry goes right into the destination
  DirectoryHandle* directory = nullptr;
  std::string name;  // UTF-8, in `directory`
  fs::path shown;    // for messages
};

namespace {

void Emit(const ReaderOutput& output, std::string_view text) {
  if (output.progress) output.progress(text);
}

std::string Describe(const fs::path& path, const std::error_code& error) {
  return EscapeForTerminal(PathToUtf8(path)) + ": " + error.message();
}

// Failures that no later entry can escape either: the run stops. Anything else is about this one
// entry's place (a link, a file in the way, a name the file system refuses) and skips it.
#ifdef EDQUOT
constexpr int kQuotaExceeded = EDQUOT;
#else
constexpr int kQuotaExceeded = ENOSPC;  // where quotas have no code of their own, a full disk
#endif

bool StopsTheRun(const std::error_code& error) {
  const int code = error.value();
  return error.category() == std::generic_category() &&
         (code == ENOSPC || code == kQuotaExceeded || code == EROFS || code == EIO);
}

std::string KindReason(PathKind kind) {
  switch (kind) {
    case PathKind::Directory:
      return "is a directory";
    case PathKind::SymbolicLink:
      return "is a symbolic link, not followed";
    case PathKind::File:
      return "is a file";
    default:
      return "is not a regular file (a FIFO, a device or a socket)";
  }
}

}  // namespace

class ArchiveReader::EntryWriter {
 public:
  EntryWriter(std::unique_ptr<PendingFile> file, fs::path shown)
      : file_(std::move(file)), shown_(std::move(shown)) {}

  void write(const std::uint8_t* data, std::size_t size, bool deleteArchiveOnFailure) {
    if (size != 0 && file_ && !file_->write(data, size)) {
      throw FatalError(FatalCode::IoError, deleteArchiveOnFailure,
                       Describe(shown_, file_->lastError()));
    }
  }

  // A file that cannot be flushed is as lost as one that cannot be written. The stamp and the
  // read-only attribute go on the file before it takes its name. With `keepExisting`, a file
  // that appeared at the name meanwhile stays (the error is then "file exists").
  std::error_code finish(const ArchiveEntry& entry, bool keepExisting) {
    if (!file_) return {};
    FileStamp stamp;
    if (const auto seconds = FatToSeconds({entry.fatDate, entry.fatTime}))
      stamp.modified = *seconds;
    stamp.readOnly = (entry.attributes & kAttributeReadOnly) != 0;
    stamp.keepExisting = keepExisting;
    const bool committed = file_->commit(stamp);
    const std::error_code error = file_->lastError();
    file_.reset();
    return committed ? std::error_code() : error;
  }

  const fs::path& shown() const { return shown_; }

 private:
  std::unique_ptr<PendingFile> file_;
  fs::path shown_;
};

ExtractionResult ArchiveReader::ExtractSelected(const fs::path& destination, bool writeFiles,
                                                bool keepPaths) {
  Extraction run;
  Guarded([&] {
    run.destination = destination;
    run.writeFiles = writeFiles;
    run.keepPaths = keepPaths;
    CheckOutputLimit(run);
    Emit(output_, "Decompressing...\n");
    for (std::size_t first = 0; first < entries_.size();) {
      std::size_t count = 1;
      while (first + count < entries_.size() && entries_[first + count].continuesGroup()) ++count;
      run.result.walked += static_cast<std::uint32_t>(count);
      const auto group = std::span(entries_).subspan(first, count);
      if (std::any_of(group.begin(), group.end(),
                      [&](const ArchiveEntry& e) { return IsSelected(e); })) {
        if (count == 1) {
          ExtractSingle(run, entries_[first]);
        } else {
          ExtractGroup(run, first, count);
        }
      }
      first += count;
    }
    if (run.result.walked == 0) FatalExit(FatalCode::NothingToDo);
    RestoreDirectoryTimes(run);
    if (run.result.crcFailures != 0) Emit(output_, "\nSeveral CRC errors detected.");
    if (run.result.kept != 0) {
      Emit(output_, "\nKept " + std::to_string(run.result.kept) + " existing file(s).");
    }
    Emit(output_, std::string("\n") + (writeFiles ? "Decompressed" : "Tested") + " " +
                      std::to_string(run.result.walked) + " file(s) in ");
  });
  return run.result;
}

// A ratio says nothing (a megabyte of zeros packs into a few hundred bytes); what the entries
// declare against the room there is does.
void ArchiveReader::CheckOutputLimit(const Extraction& run) const {
  const std::uint64_t declared = DeclaredSize();
  if (outputLimit_) {
    if (declared > *outputLimit_) {
      throw OutputLimitError(declared, *outputLimit_, "allowed",
                             run.writeFiles ? "nothing was written" : "nothing was tested");
    }
    return;
  }
  // A test writes nothing; its bound is the limit alone.
  if (!run.writeFiles) return;
  const std::optional<std::uint64_t> available = files_.availableSpace(run.destination);
  if (available && declared > *available) {
    throw OutputLimitError(declared, *available,
                           "available in " + EscapeForTerminal(PathToUtf8(run.destination)));
  }
}

std::unique_ptr<ArchiveReader::Target> ArchiveReader::Refuse(Extraction& run,
                                                             const ArchiveEntry& entry,
                                                             const std::string& reason) {
  ++run.result.refusedNames;
  if (output_.problem) {
    output_.problem("Not written, " + reason + ": " + EscapeForTerminal(Cp1251ToUtf8(entry.name)));
  }
  return nullptr;
}

// Each directory is opened through the one above it, made when missing; a link or a file in the
// way refuses the entry.
bool ArchiveReader::OpenDirectories(Extraction& run, const ArchiveEntry& entry,
                                    std::span<const std::string> components, Target& target) {
  if (!run.root) {
    std::error_code error;
    run.root = files_.openDirectory(run.destination, true, error);
    if (!run.root) FatalIoError(Describe(run.destination, error));
  }
  target.directory = run.root.get();
  for (const std::string& component : components) {
    const std::string name = Cp1251ToUtf8(component);
    target.shown /= PathFromUtf8(name);
    std::error_code error;
    std::unique_ptr<DirectoryHandle> next = target.directory->openSubdirectory(name, true, error);
    if (!next) {
      const PathKind kind = target.directory->kindOf(name);
      if (kind != PathKind::Directory && kind != PathKind::Missing) {
        Refuse(run, entry, EscapeForTerminal(PathToUtf8(target.shown)) + " " + KindReason(kind));
        return false;
      }
      if (StopsTheRun(error)) FatalIoError(Describe(target.shown, error));
      Refuse(run, entry, Describe(target.shown, error));
      return false;
    }
    target.owned = std::move(next);
    target.directory = target.owned.get();
  }
  return true;
}

// Where a selected entry goes, with its directories made. Null when the entry is not to be
// written: its name is unsafe or empty, something other than a file is in the way (reported), a
// file is there and is to be kept (counted), or it is a directory entry (nothing more to write).
std::unique_ptr<ArchiveReader::Target> ArchiveReader::PrepareTarget(Extraction& run,
                                                                    const ArchiveEntry& entry) {
  const bool directory = entry.isDirectory();
  if (directory && !run.keepPaths) return nullptr;
  const auto components = EntryPathComponents(entry.name, run.keepPaths);
  if (!components) {
    // A name that stays inside but that this system cannot have (Windows: "a?", "CON", "f.").
    const bool outside = !EntryPathComponents(entry.name, run.keepPaths, NameRules::Posix);
    return Refuse(run, entry,
                  outside ? "its name leads outside the destination"
                          : "its name cannot be a file name on this system");
  }
  if (!directory && components->empty()) return Refuse(run, entry, "it names no file");
  const std::size_t depth = directory ? components->size() : components->size() - 1;
  auto target = std::make_unique<Target>();
  target->shown = run.destination;
  if (!OpenDirectories(run, entry, std::span(*components).first(depth), *target)) return nullptr;
  if (directory) {
    if (const auto seconds = FatToSeconds({entry.fatDate, entry.fatTime})) {
      run.directoryTimes.emplace_back(*components, *seconds);
    }
    return nullptr;
  }
  target->name = Cp1251ToUtf8(components->back());
  target->shown /= PathFromUtf8(target->name);
  const PathKind kind = target->directory->kindOf(target->name);
  // A link there is left alone rather than replaced: it may be the user's own, and what it
  // points at is never written through either way.
  if (kind == PathKind::Directory || kind == PathKind::Other || kind == PathKind::SymbolicLink) {
    return Refuse(run, entry,
                  EscapeForTerminal(PathToUtf8(target->shown)) + " " + KindReason(kind));
  }
  if (kind != PathKind::Missing && keepExisting_) {
    ++run.result.kept;
    return nullptr;
  }
  return target;
}

// Null (the entry skipped, already reported) when the file cannot be made for a reason of its own.
std::unique_ptr<ArchiveReader::EntryWriter> ArchiveReader::OpenEntryFile(
    Extraction& run, const ArchiveEntry& entry, std::unique_ptr<Target>& target) {
  std::error_code error;
  std::unique_ptr<PendingFile> file = target->directory->createFile(target->name, error);
  if (!file) {
    if (StopsTheRun(error)) FatalIoError(Describe(target->shown, error));
    Refuse(run, entry, Describe(target->shown, error));
    return nullptr;
  }
  return std::make_unique<EntryWriter>(std::move(file), target->shown);
}

// The name itself can still fail when the file takes it (too long for the file system, another
// user's file there in a shared folder): that entry is not written, the others go on. A file
// that appeared there meanwhile is kept when existing files are.
void ArchiveReader::FinishEntry(Extraction& run, const ArchiveEntry& entry, EntryWriter& writer) {
  const std::error_code error = writer.finish(entry, keepExisting_);
  if (!error) return;
  if (keepExisting_ && error == std::errc::file_exists) {
    ++run.result.kept;
    return;
  }
  if (StopsTheRun(error)) FatalIoError(Describe(writer.shown(), error));
  Refuse(run, entry, Describe(writer.shown(), error));
}

// Writing a directory's contents changes its time, so the stamps go on last, each directory
// opened again through its parents.
void ArchiveReader::RestoreDirectoryTimes(Extraction& run) {
  if (!run.root) return;
  for (const auto& [components, seconds] : run.directoryTimes) {
    std::unique_ptr<DirectoryHandle> current;
    for (const std::string& component : components) {
      DirectoryHandle& parent = current ? *current : *run.root;
      std::error_code error;
      current = parent.openSubdirectory(Cp1251ToUtf8(component), false, error);
      if (!current) break;
    }
    std::error_code ignored;
    if (current) current->setModificationTime(seconds, ignored);
  }
}

void ArchiveReader::ShowProgress(const ArchiveEntry& entry) {
  Emit(output_, "\r -> " + DisplayName(entry.name, console_) + " ");
}

// Among thousands of entries the summary alone would leave the user searching for the bad one.
void ArchiveReader::CheckCrc(Extraction& run, const ArchiveEntry& entry, std::uint32_t crc) {
  if (Crc32Finish(crc) == entry.crc) return;
  ++run.result.crcFailures;
  if (output_.crcFailed) output_.crcFailed(entry.name);
}

void ArchiveReader::CheckCompressedMethod() const {
  if (header_.method == 0 || header_.method > kHighestMethod) FatalExit(FatalCode::HeaderDamage);
}

void ArchiveReader::ExtractSingle(Extraction& run, const ArchiveEntry& entry) {
  ShowProgress(entry);
  std::unique_ptr<Target> target;
  if (run.writeFiles) {
    target = PrepareTarget(run, entry);
    if (!target) return;
  }
  if (entry.isDirectory()) return;

  ArchiveStream& stream = Stream();
  if (entry.size != 0) {
    // Stored bytes that the file does not hold would end in a short read; say so before an
    // output file is made.
    if (entry.stored() && std::uint64_t{entry.offset} + entry.size > stream.size()) {
      FatalExitDeleteArchive(FatalCode::IoError);
    }
    if (!entry.stored()) CheckCompressedMethod();
  }
  std::unique_ptr<EntryWriter> writer;
  if (run.writeFiles) {
    writer = OpenEntryFile(run, entry, target);
    if (!writer) return;
  } else {
    writer = std::make_unique<EntryWriter>(nullptr, fs::path());
  }

  std::uint32_t crc = kCrc32Start;
  if (entry.size != 0) {
    stream.seek(entry.offset);
    crc = entry.stored() ? CopyStored(entry.size, *writer) : DecodeFileStream(entry.size, *writer);
  }
  CheckCrc(run, entry, crc);
  FinishEntry(run, entry, *writer);
}

std::uint32_t ArchiveReader::CopyStored(std::uint32_t size, EntryWriter& writer) {
  ArchiveStream& stream = Stream();
  std::vector<std::uint8_t> chunk(std::min<std::size_t>(size, kCopyChunkSize));
  std::uint32_t crc = kCrc32Start;
  for (std::uint32_t left = size; left != 0;) {
    const std::size_t take = std::min<std::size_t>(left, chunk.size());
    if (stream.read(chunk.data(), take) != take) FatalExitDeleteArchive(FatalCode::IoError);
    crc = Crc32Update(crc, chunk.data(), take);
    writer.write(chunk.data(), take, true);
    left -= static_cast<std::uint32_t>(take);
  }
  return crc;
}

// Blocks until exactly `size` bytes have come; a block that would go beyond them is damage, not
// something to wrap around.
std::uint32_t ArchiveReader::DecodeFileStream(std::uint32_t size, EntryWriter& writer) {
  std::uint32_t crc = kCrc32Start;
  decoder_.begin(Stream(), header_.method);
  for (std::uint32_t left = size; left != 0;) {
    const std::span<const std::uint8_t> block = decoder_.decodeBlock();
    if (block.size() > left) FatalExit(FatalCode::HeaderDamage);
    crc = Crc32Update(crc, block.data(), block.size());
    writer.write(block.data(), block.size(), false);
    left -= static_cast<std::uint32_t>(block.size());
  }
  decoder_.end();
  return crc;
}

std::vector<std::uint8_t> ArchiveReader::LoadGroup(const ArchiveEntry& first) {
  ArchiveStream& stream = Stream();
  if (first.stored()) {
    if (std::uint64_t{first.offset} + first.packedSize > stream.size()) {
      FatalExit(FatalCode::IoError);
    }
    std::vector<std::uint8_t> group(first.packedSize);
    stream.seek(first.offset);
    if (stream.read(group.data(), group.size()) != group.size()) FatalExit(FatalCode::IoError);
    return group;
  }
  CheckCompressedMethod();
  stream.seek(first.offset);
  decoder_.begin(stream, header_.method);
  const std::span<const std::uint8_t> block = decoder_.decodeBlock();
  std::vector<std::uint8_t> group(block.begin(), block.end());
  decoder_.end();
  return group;
}

void ArchiveReader::ExtractGroup(Extraction& run, std::size_t first, std::size_t count) {
  const std::vector<std::uint8_t> group = LoadGroup(entries_[first]);
  const auto startOf = [&](std::size_t i) -> std::uint64_t {
    return i == first ? 0 : entries_[i].offset;
  };
  // A member that claims bytes the group does not have spoils the group: refused before any of
  // its members is written.
  for (std::size_t i = first; i < first + count; ++i) {
    const ArchiveEntry& entry = entries_[i];
    if (IsSelected(entry) && !entry.isDirectory() && entry.size != 0 &&
        startOf(i) + entry.size > group.size()) {
      FatalExit(FatalCode::HeaderDamage);
    }
  }
  for (std::size_t i = first; i < first + count; ++i) {
    const ArchiveEntry& entry = entries_[i];
    if (!IsSelected(entry)) continue;
    ShowProgress(entry);
    const std::uint64_t start = startOf(i);
    std::unique_ptr<Target> target;
    if (run.writeFiles) {
      target = PrepareTarget(run, entry);
      if (!target) continue;
    }
    if (entry.isDirectory()) continue;
    std::unique_ptr<EntryWriter> writer;
    if (run.writeFiles) {
      writer = OpenEntryFile(run, entry, target);
      if (!writer) continue;
    } else {
      writer = std::make_unique<EntryWriter>(nullptr, fs::path());
    }
    std::uint32_t crc = kCrc32Start;
    if (entry.size != 0) crc = WriteSlice(group.data() + start, entry.size, *writer);
    CheckCrc(run, entry, crc);
    FinishEntry(run, entry, *writer);
  }
}

std::uint32_t ArchiveReader::WriteSlice(const std::uint8_t* bytes, std::uint32_t size,
                                        EntryWriter& writer) {
  const std::uint32_t crc = Crc32Update(kCrc32Start, bytes, size);
  for (std::uint32_t done = 0; done < size;) {
    const std::size_t take = std::min<std::size_t>(size - done, kCopyChunkSize);
    writer.write(bytes + done, take, false);
    done += static_cast<std::uint32_t>(take);
  }
  return crc;
}

}  // namespace vd
