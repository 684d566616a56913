// Walking the directory group by group, decoding what is selected, checking every entry's CRC and
// writing files below the destination.
#include <algorithm>
#include <string>

#include "archive/ArchiveReader.h"
#include "archive/FatTime.h"
#include "common/Cp1251.h"
#include "common/Crc32.h"
#include "common/FatalError.h"

namespace vd {
namespace fs = std::filesystem;

struct ArchiveReader::Extraction {
  fs::path destination;
  bool writeFiles = false;
  bool keepPaths = false;
  bool destinationReady = false;
  ExtractionResult result;
};

namespace {

void Emit(const ReaderOutput& output, std::string_view text) {
  if (output.progress) output.progress(text);
}

// The destination itself is the caller's choice, links included; only what lies below it is
// checked. Made on demand, so that a run that writes nothing leaves no trace.
void EnsureDestination(FileSystem& files, const fs::path& path) {
  if (path.empty() || files.isDirectory(path)) return;
  const fs::path parent = path.parent_path();
  if (!parent.empty() && parent != path) EnsureDestination(files, parent);
  if (!files.createDirectory(path) && !files.isDirectory(path)) FatalExit(FatalCode::IoError);
}

}  // namespace

class ArchiveReader::EntryWriter {
 public:
  EntryWriter(FileSystem& files, std::unique_ptr<OutputFile> file)
      : files_(files), file_(std::move(file)) {}

  void write(const std::uint8_t* data, std::size_t size, bool deleteArchiveOnFailure) {
    if (size != 0 && file_ && !file_->write(data, size)) {
      if (deleteArchiveOnFailure) FatalExitDeleteArchive(FatalCode::IoError);
      FatalExit(FatalCode::IoError);
    }
  }

  // A file that cannot be flushed is as lost as one that cannot be written. The stamp and the
  // read-only attribute come after the data; failing to set them is not worth stopping for.
  void finish(const fs::path& path, const ArchiveEntry& entry) {
    if (!file_) return;
    const bool closed = file_->close();
    file_.reset();
    if (!closed) FatalExit(FatalCode::IoError);
    if (const auto seconds = FatToSeconds({entry.fatDate, entry.fatTime})) {
      files_.setModificationTime(path, *seconds);
    }
    files_.setReadOnly(path, (entry.attributes & kAttributeReadOnly) != 0);
  }

 private:
  FileSystem& files_;
  std::unique_ptr<OutputFile> file_;
};

ExtractionResult ArchiveReader::ExtractSelected(const fs::path& destination, bool writeFiles,
                                                bool keepPaths) {
  Extraction run;
  Guarded([&] {
    run.destination = destination;
    run.writeFiles = writeFiles;
    run.keepPaths = keepPaths;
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
    if (run.result.crcFailures != 0) Emit(output_, "\nSeveral CRC errors detected.");
    Emit(output_, std::string("\n") + (writeFiles ? "Decompressed" : "Tested") + " " +
                      std::to_string(run.result.walked) + " file(s) in ");
  });
  return run.result;
}

// Where a selected entry goes on disk, with its directories made. nullopt when the entry is not
// to be written: its name leaves the destination (reported), or it is a directory entry while
// paths are dropped.
std::optional<fs::path> ArchiveReader::PrepareTarget(Extraction& run, const ArchiveEntry& entry) {
  const bool directory = entry.isDirectory();
  if (directory && !run.keepPaths) return std::nullopt;
  const auto components = EntryPathComponents(entry.name, run.keepPaths);
  const auto refuse = [&]() -> std::optional<fs::path> {
    ++run.result.refusedNames;
    if (output_.problem) {
      output_.problem("Not written, its name leads outside the destination: " +
                      Cp1251ToUtf8(entry.name));
    }
    return std::nullopt;
  };
  if (!components) return refuse();
  if (!run.destinationReady) {
    EnsureDestination(files_, run.destination);
    run.destinationReady = true;
  }
  fs::path path = run.destination;
  const std::size_t directories =
      directory || components->empty() ? components->size() : components->size() - 1;
  for (std::size_t i = 0; i < directories; ++i) {
    path /= Cp1251ToUtf8((*components)[i]);
    switch (files_.kindOf(path)) {
      case PathKind::Directory:
        break;
      case PathKind::Missing:
        if (!files_.createDirectory(path)) FatalExit(FatalCode::IoError);
        break;
      case PathKind::SymbolicLink:
        return refuse();
      default:
        FatalExit(FatalCode::IoError);
    }
  }
  if (directory) return path;
  if (!components->empty()) path /= Cp1251ToUtf8(components->back());
  if (files_.kindOf(path) == PathKind::SymbolicLink) return refuse();
  return path;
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
  std::optional<fs::path> target;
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
  std::unique_ptr<OutputFile> file;
  if (run.writeFiles) {
    file = files_.createForWriting(*target);
    if (!file) FatalExit(FatalCode::IoError);
  }
  EntryWriter writer(files_, std::move(file));

  std::uint32_t crc = kCrc32Start;
  if (entry.size != 0) {
    stream.seek(entry.offset);
    crc = entry.stored() ? CopyStored(entry.size, writer) : DecodeFileStream(entry.size, writer);
  }
  CheckCrc(run, entry, crc);
  if (run.writeFiles) writer.finish(*target, entry);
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
    std::optional<fs::path> target;
    if (run.writeFiles) {
      target = PrepareTarget(run, entry);
      if (!target) continue;
    }
    if (entry.isDirectory()) continue;
    std::unique_ptr<OutputFile> file;
    if (run.writeFiles) {
      file = files_.createForWriting(*target);
      if (!file) FatalExit(FatalCode::IoError);
    }
    EntryWriter writer(files_, std::move(file));
    std::uint32_t crc = kCrc32Start;
    if (entry.size != 0) crc = WriteSlice(group.data() + start, entry.size, writer);
    CheckCrc(run, entry, crc);
    if (run.writeFiles) writer.finish(*target, entry);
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
