#include "archive/ArchiveWriter.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "archive/ArchiveFormat.h"
#include "archive/BlockEncoder.h"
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
    if (options_.method > kHighestMethod) throw ArchiveWriteError("Unknown method");
    std::array<std::uint8_t, kHeaderSize> header{};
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
        } else if (const auto data = load(item)) {
          addSingle(item, *data);
        }
      }
    }
    finish();
  }

 private:
  static ArchiveEntry entryFor(const ArchiveItem& item) {
    if (item.name.empty()) throw ArchiveWriteError("An entry needs a name");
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

  // nullopt: the item is left out (already reported).
  std::optional<std::vector<std::uint8_t>> load(const ArchiveItem& item) {
    std::vector<std::uint8_t> bytes;
    try {
      if (item.content) bytes = item.content();
    } catch (const ArchiveInputError& error) {
      if (!reporting_.onSkipped) throw;
      reporting_.onSkipped(error.what());
      return std::nullopt;
    }
    if (bytes.size() > kMaxArchiveFileSize) {
      throw ArchiveWriteError(
          std::string(FatalMessages[static_cast<int>(FatalCode::ArchiveTooBig)]));
    }
    return bytes;
  }

  void addDirectory(const ArchiveItem& item) {
    ArchiveEntry entry = entryFor(item);
    entry.attributes |= kAttributeDirectory;
    entries_.push_back(std::move(entry));
  }

  // Empty files are stored with no data; the others stored or as a stream of blocks.
  void addSingle(const ArchiveItem& item, const std::vector<std::uint8_t>& data) {
    ArchiveEntry entry = entryFor(item);
    entry.size = static_cast<std::uint32_t>(data.size());
    entry.crc = Crc32(data);
    entry.offset = position();
    if (options_.method == 0 || data.empty()) {
      entry.flags = kFlagStored;
      entry.packedSize = entry.size;
      put(data.data(), data.size());
      report(data.size());
    } else {
      const std::vector<std::uint8_t> packed =
          EncodeEntryStream(data, options_.method, [this](std::size_t n) { report(n); });
      entry.packedSize = checkedSize(packed.size());
      put(packed.data(), packed.size());
    }
    entries_.push_back(std::move(entry));
  }

  // Consecutive files share a group as long as the group stays within one block's length.
  void writeGroups(std::span<const ArchiveItem> items) {
    std::vector<const ArchiveItem*> members;
    std::vector<std::vector<std::uint8_t>> contents;
    std::uint64_t total = 0;
    const auto flush = [&] {
      if (members.size() == 1) addSingle(*members[0], contents[0]);
      if (members.size() > 1) addGroup(members, contents);
      members.clear();
      contents.clear();
      total = 0;
    };
    for (const ArchiveItem& item : items) {
      if (item.directory) continue;
      std::optional<std::vector<std::uint8_t>> loaded = load(item);
      if (!loaded) continue;
      std::vector<std::uint8_t> data = std::move(*loaded);
      if (!members.empty() && total + data.size() > kMaxBlockLength) flush();
      total += data.size();
      members.push_back(&item);
      contents.push_back(std::move(data));
    }
    flush();
  }

  void addGroup(const std::vector<const ArchiveItem*>& members,
                const std::vector<std::vector<std::uint8_t>>& contents) {
    std::vector<std::uint8_t> joined;
    std::vector<std::uint32_t> starts;
    for (const auto& data : contents) {
      starts.push_back(static_cast<std::uint32_t>(joined.size()));
      joined.insert(joined.end(), data.begin(), data.end());
    }
    const std::uint32_t groupStart = position();
    std::uint32_t packedSize = 0;
    if (options_.method == 0) {
      packedSize = checkedSize(joined.size());
      put(joined.data(), joined.size());
    } else {
      const std::vector<std::uint8_t> packed = EncodeGroupBlock(joined, options_.method);
      packedSize = checkedSize(packed.size());
      put(packed.data(), packed.size());
    }
    report(joined.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
      ArchiveEntry entry = entryFor(*members[i]);
      entry.size = static_cast<std::uint32_t>(contents[i].size());
      entry.crc = Crc32(contents[i]);
      entry.packedSize = packedSize;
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
    const std::uint32_t directoryStart = position();
    std::vector<std::uint8_t> directory;
    for (const ArchiveEntry& entry : entries_) {
      const auto fixed = EncodeEntryFixed(entry);
      directory.insert(directory.end(), fixed.begin(), fixed.end());
      directory.insert(directory.end(), entry.name.begin(), entry.name.end());
    }
    std::array<std::uint8_t, 4> checksum{};
    StoreLe32(checksum.data(), Crc32(directory));
    put(checksum.data(), checksum.size());
    put(directory.data(), directory.size());

    std::array<std::uint8_t, kHeaderSize> header{};
    std::copy(kArchiveSignature.begin(), kArchiveSignature.end(), header.begin());
    header[4] = kArchiveVersion;
    StoreLe32(&header[9], static_cast<std::uint32_t>(entries_.size()));
    StoreLe32(&header[13], directoryStart - static_cast<std::uint32_t>(kHeaderSize));
    header[17] = options_.method;
    if (!out_.writeAt(0, header.data(), header.size())) throw writeFailed();
  }

  std::uint32_t position() const { return static_cast<std::uint32_t>(written_); }

  static std::uint32_t checkedSize(std::size_t size) {
    if (size > kMaxArchiveFileSize) throw tooBig();
    return static_cast<std::uint32_t>(size);
  }

  void put(const std::uint8_t* data, std::size_t size) {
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
};

class MemoryOutput final : public OutputFile {
 public:
  bool write(const std::uint8_t* data, std::size_t size) override {
    bytes.insert(bytes.end(), data, data + size);
    return true;
  }
  bool writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size) override {
    if (offset + size > bytes.size()) return false;
    std::memcpy(bytes.data() + offset, data, size);
    return true;
  }
  bool close() override { return true; }
  std::vector<std::uint8_t> bytes;
};

}  // namespace

void WriteArchive(OutputFile& out, std::span<const ArchiveItem> items, const WriteOptions& options,
                  const WriteReporting& reporting) {
  ArchiveBuilder(out, options, reporting).run(items);
}

std::vector<std::uint8_t> BuildArchive(std::span<const ArchiveItem> items,
                                       const WriteOptions& options) {
  MemoryOutput out;
  WriteArchive(out, items, options);
  return std::move(out.bytes);
}

}  // namespace vd
