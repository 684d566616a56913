// Walking the directory group by group, decoding what is selected and checking every entry's CRC.
// What is decoded goes to the destination, which alone knows the disk; a test run has none and
// keeps nothing.
#include <algorithm>
#include <string>

#include "archive/ArchiveReader.h"
#include "archive/ExtractionDestination.h"
#include "common/Crc32.h"
#include "common/FatalError.h"

namespace vd {
namespace fs = std::filesystem;

// The state of one run, handed to every step: where the bytes go, and the tallies returned at the
// end.
struct ArchiveReader::Extraction {
  ExtractionDestination* destination = nullptr;  // null: a test, nothing written
  ExtractionResult result;
};

namespace {

void Emit(const ReaderOutput& output, std::string_view text) {
  if (output.progress) output.progress(text);
}

}  // namespace

ExtractionResult ArchiveReader::ExtractSelected(const fs::path& destination, bool writeFiles,
                                                bool keepPaths) {
  Extraction run;
  // The ExtractionDestination lives inside this lambda, and run.destination points into it, so
  // nothing may use that pointer after the lambda returns.
  Guarded([&] {
    std::optional<ExtractionDestination> disk;
    if (writeFiles) {
      disk.emplace(
          DestinationOptions{&files_, destination, keepPaths, keepExisting_, output_.problem});
      run.destination = &*disk;
    }
    // The declared size is checked against the limit before any entry is decoded.
    CheckOutputLimit(DeclaredSize(), outputLimit_, run.destination);
    Emit(output_, "Decompressing...\n");
    for (std::size_t first = 0; first < entries_.size();) {
      // A group is its first entry plus the entries after it that continue it. With A, B
      // (continues), C (continues), D, the first pass has first 0 and count 3, and the next has
      // first 3 and count 1.
      std::size_t count = 1;
      while (first + count < entries_.size() && entries_[first + count].continuesGroup()) ++count;
      // Every walked entry is counted, selected or not.
      run.result.walked += static_cast<std::uint32_t>(count);
      const auto group = std::span(entries_).subspan(first, count);
      // A group is loaded only when at least one of its members is selected.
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
    // walked is zero only when the archive lists no entries.
    if (run.result.walked == 0) FatalExit(FatalCode::NothingToDo);
    if (disk) {
      disk->RestoreDirectoryTimes();
      run.result.refusedNames = disk->refused();
      run.result.kept = disk->kept();
    }
    if (run.result.crcFailures != 0) Emit(output_, "\nSeveral CRC errors detected.");
    if (run.result.kept != 0) {
      Emit(output_, "\nKept " + std::to_string(run.result.kept) + " existing file(s).");
    }
    // The verb follows writeFiles: Decompressed when files were written, Tested when they were
    // not.
    Emit(output_, std::string("\n") + (writeFiles ? "Decompressed" : "Tested") + " " +
                      std::to_string(run.result.walked) + " file(s) in ");
  });
  return run.result;
}

void ArchiveReader::ShowProgress(const ArchiveEntry& entry) {
  const std::string name = DisplayName(entry.name, console_);
  // The leading carriage return lets each entry's name overwrite the previous one on the same
  // console line.
  Emit(output_, "\r -> " + name + " ");
  if (output_.entryStarted) output_.entryStarted(name);
}

// Among thousands of entries the summary alone would leave the user searching for the bad one.
void ArchiveReader::CheckCrc(Extraction& run, const ArchiveEntry& entry, std::uint32_t crc) {
  // The running CRC is finished before it is compared with the CRC the entry records.
  if (Crc32Finish(crc) == entry.crc) return;
  ++run.result.crcFailures;
  if (output_.crcFailed) output_.crcFailed(entry.name);
}

void ArchiveReader::CheckCompressedMethod() const {
  // Stored entries never come here; a method of 0 or one above kHighestMethod stops the run as
  // header damage.
  if (header_.method == 0 || header_.method > kHighestMethod) FatalExit(FatalCode::HeaderDamage);
}

void ArchiveReader::ExtractSingle(Extraction& run, const ArchiveEntry& entry) {
  ShowProgress(entry);
  std::unique_ptr<ExtractionDestination::Place> place;
  if (run.destination) {
    place = run.destination->Prepare(entry);
    // A null place means the destination declines this entry, and it is skipped.
    if (!place) return;
  }
  // A directory ends after Prepare, so the destination has already been able to make it.
  if (entry.isDirectory()) return;

  ArchiveStream& stream = Stream();
  if (entry.size != 0) {
    // Stored bytes that the file does not hold would end in a short read; say so before an
    // output file is made.
    if (entry.stored() && std::uint64_t{entry.offset} + entry.size > stream.size()) {
      throw ShortRead(entry.offset + std::uint64_t{entry.size}, true);
    }
    if (!entry.stored()) CheckCompressedMethod();
  }
  std::unique_ptr<EntryFile> file;
  if (run.destination) {
    file = run.destination->Create(entry, *place);
    if (!file) return;
  }

  // An empty entry keeps the start value, which must still finish to the CRC the entry records.
  std::uint32_t crc = kCrc32Start;
  if (entry.size != 0) {
    stream.seek(entry.offset);
    crc = entry.stored() ? CopyStored(entry.size, file.get())
                         : DecodeFileStream(entry.size, file.get());
  }
  CheckCrc(run, entry, crc);
  if (file) run.destination->Finish(entry, *file);
}

std::uint32_t ArchiveReader::CopyStored(std::uint32_t size, EntryFile* file) {
  ArchiveStream& stream = Stream();
  // The chunk is no larger than the entry, so a small file does not allocate a whole
  // kCopyChunkSize buffer.
  std::vector<std::uint8_t> chunk(std::min<std::size_t>(size, kCopyChunkSize));
  std::uint32_t crc = kCrc32Start;
  for (std::uint32_t left = size; left != 0;) {
    const std::size_t take = std::min<std::size_t>(left, chunk.size());
    if (stream.read(chunk.data(), take) != take) throw ShortRead(stream.position() + take, true);
    crc = Crc32Update(crc, chunk.data(), take);
    if (file) file->write(chunk.data(), take, true);
    left -= static_cast<std::uint32_t>(take);
  }
  return crc;
}

// Blocks until exactly `size` bytes have come; a block that would go beyond them is damage, not
// something to wrap around.
std::uint32_t ArchiveReader::DecodeFileStream(std::uint32_t size, EntryFile* file) {
  std::uint32_t crc = kCrc32Start;
  decoder_.begin(Stream(), header_.method);
  for (std::uint32_t left = size; left != 0;) {
    const std::span<const std::uint8_t> block = decoder_.decodeBlock();
    // A decoded block longer than the bytes still owed is treated as damage.
    if (block.size() > left) FatalExit(FatalCode::HeaderDamage);
    crc = Crc32Update(crc, block.data(), block.size());
    if (file) file->write(block.data(), block.size(), false);
    left -= static_cast<std::uint32_t>(block.size());
  }
  decoder_.end();
  return crc;
}

std::vector<std::uint8_t> ArchiveReader::LoadGroup(const ArchiveEntry& first) {
  ArchiveStream& stream = Stream();
  // A stored group is read whole, all packedSize bytes of it; a compressed group is the first
  // block the decoder gives.
  if (first.stored()) {
    const std::uint64_t end = std::uint64_t{first.offset} + first.packedSize;
    if (end > stream.size()) throw ShortRead(end, false);
    std::vector<std::uint8_t> group(first.packedSize);
    stream.seek(first.offset);
    if (stream.read(group.data(), group.size()) != group.size()) throw ShortRead(end, false);
    return group;
  }
  CheckCompressedMethod();
  stream.seek(first.offset);
  decoder_.begin(stream, header_.method);
  const std::span<const std::uint8_t> block = decoder_.decodeBlock();
  // The bytes are copied out before decoder_.end(), so the group no longer depends on the decoder.
  std::vector<std::uint8_t> group(block.begin(), block.end());
  decoder_.end();
  return group;
}

void ArchiveReader::ExtractGroup(Extraction& run, std::size_t first, std::size_t count) {
  const std::vector<std::uint8_t> group = LoadGroup(entries_[first]);
  const auto startOf = [&](std::size_t i) -> std::uint64_t {
    // The first member starts at the group's beginning; each later member's offset is its start
    // within the group.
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
    std::unique_ptr<EntryFile> file;
    if (run.destination) {
      const std::unique_ptr<ExtractionDestination::Place> place = run.destination->Prepare(entry);
      if (!place || entry.isDirectory()) continue;
      file = run.destination->Create(entry, *place);
      if (!file) continue;
    } else if (entry.isDirectory()) {
      continue;
    }
    std::uint32_t crc = kCrc32Start;
    if (entry.size != 0) crc = WriteSlice(group.data() + startOf(i), entry.size, file.get());
    CheckCrc(run, entry, crc);
    if (file) run.destination->Finish(entry, *file);
  }
}

std::uint32_t ArchiveReader::WriteSlice(const std::uint8_t* bytes, std::uint32_t size,
                                        EntryFile* file) {
  // The CRC covers the whole slice even when no file is given; writing then goes in pieces of at
  // most kCopyChunkSize.
  const std::uint32_t crc = Crc32Update(kCrc32Start, bytes, size);
  for (std::uint32_t done = 0; file && done < size;) {
    const std::size_t take = std::min<std::size_t>(size - done, kCopyChunkSize);
    file->write(bytes + done, take, false);
    done += static_cast<std::uint32_t>(take);
  }
  return crc;
}

}  // namespace vd
