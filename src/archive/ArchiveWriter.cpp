/*
 * Writes an archive in one forward pass: a zeroed header placeholder, then each entry's data, then
 * the checksum and the directory, and finally the real header patched in at offset zero. Entries
 * collect in order as data is written, so each entry's offset is the write position when its data
 * began. In solid mode directory entries come first and files are packed into groups that fit one
 * block; otherwise items are written in the order given. Input failures are either reported and
 * skipped or end the run, depending on whether a skip callback is set.
 */
#include "archive/ArchiveWriter.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "archive/ArchiveFormat.h"
#include "archive/BlockEncoder.h"
#include "archive/Packer.h"
#include "common/Cp1251.h"
#include "common/Crc32.h"
#include "common/FatalError.h"
#include "common/TerminalText.h"

namespace vd {
namespace {

class ArchiveBuilder {
 public:
  ArchiveBuilder(OutputFile& out, const WriteOptions& options, const WriteReporting& reporting)
      : out_(out), options_(options), reporting_(reporting) {}

  void run(std::span<const ArchiveItem> items) {
    // Checked before anything is written, so an unknown method leaves the output untouched.
    if (options_.method > kHighestMethod) throw ArchiveWriteError("Unknown method");
    std::array<std::uint8_t, kHeaderSize> header{};
    // Zeros that hold the header's place; finish() overwrites them once the counts and directory
    // position are known.
    put(header.data(), header.size());
    if (options_.solid) {
      for (const ArchiveItem& item : items) {
        if (item.directory) addDirectory(item);
      }
      writeGroups(items);
    } else {
      for (const ArchiveItem& item : items) {
        if (item.directory) {
          addDirectory(item);
        } else if (const auto data = open(item)) {
          addSingle(item, *data);
        }
      }
    }
    finish();
  }

 private:
  static ArchiveEntry entryFor(const ArchiveItem& item) {
    // Names are refused here rather than skipped, since they are ArchiveWriteError and not an
    // input error, so any bad name ends the run.
    if (item.name.empty()) throw ArchiveWriteError("An entry needs a name");
    // The name's length must fit the entry's 16-bit length field.
    if (item.name.size() > 0xFFFF) {
      throw ArchiveWriteError("Name too long for the archive: " + Cp1251ToUtf8(item.name));
    }
    ArchiveEntry entry;
    entry.name = item.name;
    entry.fatDate = item.stamp.date;
    entry.fatTime = item.stamp.time;
    entry.attributes = item.attributes;
    return entry;
  }

  // Null: the item is left out (already reported).
  std::unique_ptr<EntrySource> open(const ArchiveItem& item) {
    std::unique_ptr<EntrySource> source;
    try {
      // A supplied file source wins over `content`; an item with neither becomes an empty file.
      source = item.open
                   ? item.open()
                   : MemorySource(item.content ? item.content() : std::vector<std::uint8_t>{});
    } catch (const ArchiveInputError& error) {
      if (!skipped(error)) throw;
      return nullptr;
    }
    // A file larger than the archive can hold ends the run instead of being skipped.
    if (source->size() > kMaxArchiveFileSize) throw tooBig();
    return source;
  }

  // Whether the failed item is left out; it is when the caller asked to hear of such items.
  bool skipped(const ArchiveInputError& error) const {
    // Without a callback every input failure ends the run.
    if (!reporting_.onSkipped) return false;
    reporting_.onSkipped(error.what());
    return true;
  }

  void addDirectory(const ArchiveItem& item) {
    ArchiveEntry entry = entryFor(item);
    entry.attributes |= kAttributeDirectory;
    entries_.push_back(std::move(entry));
  }

  // Empty files are stored with no data; the others stored or as a stream of blocks, written as
  // they are read or packed, so that memory does not grow with the file.
  void addSingle(const ArchiveItem& item, EntrySource& data) {
    const std::uint64_t start = written_;
    try {
      // start is compared after a failure to learn whether any of this entry's bytes already
      // reached the output.
      writeSingle(item, data);
    } catch (const ArchiveInputError& error) {
      // The output is only appended to: once part of the entry is in it, the entry cannot be taken
      // back out, so only an input that fails before its first byte is written can be left out.
      if (written_ != start || !skipped(error)) throw;
    }
  }

  void writeSingle(const ArchiveItem& item, EntrySource& data) {
    ArchiveEntry entry = entryFor(item);
    entry.size = static_cast<std::uint32_t>(data.size());
    // The header is already in the output, so this is the entry's absolute position in the file.
    entry.offset = position();
    const std::uint64_t start = written_;
    std::uint32_t crc = kCrc32Start;
    const auto take = [&](std::span<const std::uint8_t> block, std::span<const std::uint8_t> out) {
      // The checksum runs over the original bytes and the output receives the packed ones; when
      // stored, both spans are the same chunk.
      crc = Crc32Update(crc, block.data(), block.size());
      put(out.data(), out.size());
      report(block.size());
    };
    // An empty file is always marked stored, whatever the method, and gets a checksum of zero.
    if (options_.method == 0 || entry.size == 0) {
      entry.flags = kFlagStored;
      for (std::uint64_t at = 0; at < entry.size; at += kCopyChunkSize) {
        const auto part = data.readPart(at, std::min<std::size_t>(kCopyChunkSize, entry.size - at));
        take(part, part);
      }
    } else {
      EncodeEntryStream(data, options_.method, take, &studies_);
    }
    entry.crc = entry.size == 0 ? 0 : Crc32Finish(crc);
    // The packed size is measured from what reached the output rather than computed in advance.
    entry.packedSize = checkedSize(written_ - start);
    entries_.push_back(std::move(entry));
  }

  // Consecutive files share a group as long as the group stays within one block's length; a file
  // too long for any group streams on its own.
  void writeGroups(std::span<const ArchiveItem> items) {
    std::vector<const ArchiveItem*> members;
    std::vector<std::vector<std::uint8_t>> contents;
    std::uint64_t total = 0;
    // A group of one becomes an ordinary single entry, so only two or more files share a solid
    // block.
    const auto flush = [&] {
      if (members.size() == 1) addSingle(*members[0], *SpanSource(contents[0]));
      if (members.size() > 1) addGroup(members, contents);
      members.clear();
      contents.clear();
      total = 0;
    };
    for (const ArchiveItem& item : items) {
      if (item.directory) continue;
      std::unique_ptr<EntrySource> data = open(item);
      if (!data) continue;
      const std::uint64_t size = data->size();
      // Flushing before adding keeps a group within one block: with 10 MiB gathered, an 8 MiB file
      // closes the group and starts the next.
      if (!members.empty() && total + size > kMaxBlockLength) flush();
      // When the file alone exceeds the block limit, any gathered group was already flushed above,
      // so it streams as its own entry straight from the source.
      if (size > kMaxBlockLength) {
        addSingle(item, *data);
        continue;
      }
      std::vector<std::uint8_t> bytes;
      try {
        // Nothing of this item has been written yet, so a read failure can still be skipped
        // cleanly.
        bytes = data->readPart(0, static_cast<std::size_t>(size));
      } catch (const ArchiveInputError& error) {
        if (!skipped(error)) throw;
        continue;
      }
      total += size;
      members.push_back(&item);
      contents.push_back(std::move(bytes));
    }
    flush();
  }

  void addGroup(const std::vector<const ArchiveItem*>& members,
                const std::vector<std::vector<std::uint8_t>>& contents) {
    std::vector<std::uint8_t> joined;
    std::vector<std::uint32_t> starts;
    for (const auto& data : contents) {
      // Each member's start is its offset inside the joined data, not in the file.
      starts.push_back(static_cast<std::uint32_t>(joined.size()));
      joined.insert(joined.end(), data.begin(), data.end());
    }
    const std::uint32_t groupStart = position();
    std::uint32_t packedSize = 0;
    if (options_.method == 0) {
      packedSize = checkedSize(joined.size());
      put(joined.data(), joined.size());
    } else {
      // The whole group is packed as exactly one block.
      const std::vector<std::uint8_t> packed = EncodeGroupBlock(joined, options_.method);
      packedSize = checkedSize(packed.size());
      put(packed.data(), packed.size());
    }
    // Progress is reported once for the group, counting the unpacked bytes.
    report(joined.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
      ArchiveEntry entry = entryFor(*members[i]);
      entry.size = static_cast<std::uint32_t>(contents[i].size());
      entry.crc = Crc32(contents[i]);
      entry.packedSize = packedSize;
      // Only the first member carries the absolute position; later members carry their start
      // within the group and the continuation flag, which ShiftArchive relies on to leave them
      // unchanged.
      entry.offset = i == 0 ? groupStart : starts[i];
      entry.flags = static_cast<std::uint8_t>((i == 0 ? 0 : kFlagContinuesGroup) |
                                              (options_.method == 0 ? kFlagStored : 0));
      entries_.push_back(std::move(entry));
    }
  }

  void report(std::size_t bytes) const {
    if (reporting_.packed && bytes != 0) reporting_.packed(bytes);
  }

  void finish() {
    // The header will record this position minus the header size, which is where ShiftArchive
    // looks for the checksum.
    const std::uint32_t directoryStart = position();
    std::vector<std::uint8_t> directory;
    for (const ArchiveEntry& entry : entries_) {
      const auto fixed = EncodeEntryFixed(entry);
      directory.insert(directory.end(), fixed.begin(), fixed.end());
      directory.insert(directory.end(), entry.name.begin(), entry.name.end());
    }
    std::array<std::uint8_t, 4> checksum{};
    StoreLe32(checksum.data(), Crc32(directory));
    // The checksum is written ahead of the directory it covers.
    put(checksum.data(), checksum.size());
    put(directory.data(), directory.size());

    std::array<std::uint8_t, kHeaderSize> header{};
    std::copy(kArchiveSignature.begin(), kArchiveSignature.end(), header.begin());
    header[4] = kArchiveVersion;
    StoreLe32(&header[9], static_cast<std::uint32_t>(entries_.size()));
    StoreLe32(&header[13], directoryStart - static_cast<std::uint32_t>(kHeaderSize));
    header[17] = options_.method;
    // Patching the placeholder is the last step, so the header's contents depend on everything
    // written before it.
    if (!out_.writeAt(0, header.data(), header.size())) throw writeFailed();
  }

  // Truncated to 32 bits, matching the width of the offset fields.
  std::uint32_t position() const { return static_cast<std::uint32_t>(written_); }

  static std::uint32_t checkedSize(std::size_t size) {
    if (size > kMaxArchiveFileSize) throw tooBig();
    return static_cast<std::uint32_t>(size);
  }

  void put(const std::uint8_t* data, std::size_t size) {
    // Checked before writing, so the output never grows past the limit.
    if (written_ + size > kMaxArchiveFileSize) throw tooBig();
    if (size != 0 && !out_.write(data, size)) throw writeFailed();
    written_ += size;
  }

  static ArchiveWriteError tooBig() {
    return ArchiveWriteError(
        std::string(FatalMessages[static_cast<std::size_t>(FatalCode::ArchiveTooBig)]));
  }
  ArchiveWriteError writeFailed() const {
    std::string text = "Cannot write the archive";
    if (!reporting_.outputName.empty()) text += ": " + EscapeForTerminal(reporting_.outputName);
    return ArchiveWriteError(text + ": " + out_.lastError().message());
  }

  OutputFile& out_;
  const WriteOptions& options_;
  const WriteReporting& reporting_;
  std::uint64_t written_ = 0;
  std::vector<ArchiveEntry> entries_;
  // One run's lessons of the packer, shared by its entries.
  StudyMemory studies_;
};

}  // namespace

bool MemoryOutput::write(const std::uint8_t* data, std::size_t size) {
  bytes.insert(bytes.end(), data, data + size);
  return true;
}

// Only bytes already written can be overwritten; a write beyond the end returns false, which the
// builder turns into a write failure.
bool MemoryOutput::writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size) {
  if (offset + size > bytes.size()) return false;
  std::memcpy(bytes.data() + offset, data, size);
  return true;
}

void WriteArchive(OutputFile& out, std::span<const ArchiveItem> items, const WriteOptions& options,
                  const WriteReporting& reporting) {
  ArchiveBuilder(out, options, reporting).run(items);
}

std::vector<std::uint8_t> BuildArchive(std::span<const ArchiveItem> items,
                                       const WriteOptions& options) {
  MemoryOutput out;
  // With default reporting no callback is set, so any input failure ends the build.
  WriteArchive(out, items, options);
  return std::move(out.bytes);
}

}  // namespace vd
