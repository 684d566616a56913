/*
 * Assembles archive files byte by byte for the reader tests and captures what the reader reports.
 * ArchiveBytes appends data to data_ and records one RawEntry per entry, taking each offset from
 * here() before that entry's data are appended. build() writes the prefix, the 18-byte header, the
 * data and then the directory, which is preceded by a CRC-32 of its serialised entries.
 * CapturingReader collects the reader's progress and problem texts into strings. CatchFatal turns
 * a thrown FatalError into a FatalOutcome.
 */
#include "support/ArchiveTestSupport.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>

#include "archive/BlockEncoder.h"
#include "common/Crc32.h"
#include "common/FatalError.h"

namespace vd::test {
namespace fs = std::filesystem;

ArchiveBytes::ArchiveBytes(std::size_t prefix, std::uint8_t methodByte)
    : method(methodByte), prefix_(prefix) {}

std::uint32_t ArchiveBytes::here() const {
  // The header is 18 bytes: 5 leading bytes, three 32-bit fields and the method byte. With a
  // 3-byte prefix and 10 bytes of data, the next data start at 31.
  return static_cast<std::uint32_t>(prefix_ + 18 + data_.size());
}

void ArchiveBytes::addData(const Bytes& data) {
  data_.insert(data_.end(), data.begin(), data.end());
}

void ArchiveBytes::addStored(const std::string& name, const Bytes& data, std::uint32_t attributes) {
  RawEntry e;
  e.size = static_cast<std::uint32_t>(data.size());
  e.crc = Crc32(data);
  e.attributes = attributes;
  e.packedSize = e.size;
  e.offset = here();
  // Flag value 2 is the same bit that addGroup sets for uncompressed data.
  e.flags = 2;
  e.name = name;
  addData(data);
  entries_.push_back(e);
}

void ArchiveBytes::addDirectory(const std::string& name) {
  RawEntry e;
  e.attributes = 0x10;
  e.name = name;
  entries_.push_back(e);
}

// The offset points where data would go, but no bytes are added.
void ArchiveBytes::addEmpty(const std::string& name) {
  RawEntry e;
  e.offset = here();
  e.flags = 2;
  e.name = name;
  entries_.push_back(e);
}

void ArchiveBytes::addCompressed(const std::string& name, const Bytes& data) {
  const Bytes stream = EncodeEntryStream(data, method);
  RawEntry e;
  e.size = static_cast<std::uint32_t>(data.size());
  e.crc = Crc32(data);
  e.packedSize = static_cast<std::uint32_t>(stream.size());
  e.offset = here();
  e.name = name;
  addData(stream);
  entries_.push_back(e);
}

void ArchiveBytes::addStoredGroup(const Members& members) {
  addGroup(members, false);
}

void ArchiveBytes::addCompressedGroup(const Members& members) {
  addGroup(members, true);
}

// All members are joined into one block, and every member records the block's packed size. The
// first member's offset is the block's position in the file. Each later member's offset is where
// it starts inside the joined data, and its flags have bit 1 set. For members of 3 and 5 bytes,
// the offsets are here() and 3.
void ArchiveBytes::addGroup(const Members& members, bool compressed) {
  Bytes joined;
  for (const auto& member : members)
    joined.insert(joined.end(), member.second.begin(), member.second.end());
  const Bytes packed = compressed ? EncodeGroupBlock(joined, method) : joined;
  const std::uint8_t stored = compressed ? 0 : 2;
  std::uint32_t inside = 0;
  for (std::size_t i = 0; i < members.size(); ++i) {
    RawEntry e;
    e.size = static_cast<std::uint32_t>(members[i].second.size());
    e.crc = Crc32(members[i].second);
    e.packedSize = static_cast<std::uint32_t>(packed.size());
    e.offset = i == 0 ? here() : inside;
    e.flags = static_cast<std::uint8_t>((i == 0 ? 0 : 1) | stored);
    e.name = members[i].first;
    entries_.push_back(e);
    inside += e.size;
  }
  // here() was read before this append, so the first member points at the start of the block.
  addData(packed);
}

// The fields are little-endian. The three overrides let a test write a count or directory offset
// that disagrees with the real layout.
Bytes ArchiveBytes::header(std::uint32_t dataToDirectory) const {
  Bytes out = {0x43, 0x58, 0x46, 0x1A, version};
  AppendLe32(out, 0);  // bytes 5..8, not interpreted
  AppendLe32(out, entryCount.value_or(static_cast<std::uint32_t>(entries_.size())));
  AppendLe32(out, directoryOffset.value_or(dataToDirectory));
  out.push_back(method);
  return out;
}

// Entry fields are big-endian, unlike the header. The checksum in front of the entries covers only
// the entry bytes, unless it is overridden.
Bytes ArchiveBytes::directory() const {
  Bytes body;
  for (const RawEntry& e : entries_) {
    body.push_back(e.marker);
    AppendBe32(body, e.size);
    AppendBe16(body, e.fatDate);
    AppendBe16(body, e.fatTime);
    AppendBe32(body, e.crc);
    AppendBe32(body, e.attributes);
    AppendBe32(body, e.packedSize);
    AppendBe32(body, e.offset);
    body.push_back(e.flags);
    AppendBe16(body, e.nameLength.value_or(static_cast<std::uint16_t>(e.name.size())));
    body.insert(body.end(), e.name.begin(), e.name.end());
  }
  Bytes out;
  AppendLe32(out, checksum.value_or(Crc32(body)));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Bytes ArchiveBytes::build() const {
  // The directory right after the data.
  return Concat({Bytes(prefix_, prefixByte), header(static_cast<std::uint32_t>(data_.size())),
                 data_, directory()});
}

// Every entry field has a fixed width, so the shift does not change the directory's length. Its
// size can therefore be measured before the offsets are moved by that same amount.
Bytes ArchiveBytes::buildDirectoryFirst() const {
  ArchiveBytes moved = *this;
  const auto directorySize = static_cast<std::uint32_t>(directory().size());
  for (RawEntry& e : moved.entries_) e.offset += directorySize;
  return Concat({Bytes(prefix_, prefixByte), moved.header(0), moved.directory(), data_});
}

namespace {
// The callbacks capture the CapturingReader by reference. progress and problems are declared
// before reader, so they already exist when the reader is constructed with these options.
ReaderOptions CapturingOptions(CapturingReader& self, FileSystem* files, bool deleteOnFatal) {
  ReaderOptions options;
  options.files = files;
  options.deleteArchiveOnFatal = deleteOnFatal;
  options.output.progress = [&self](std::string_view text) { self.progress += text; };
  options.output.problem = [&self](std::string_view line) {
    self.problems += line;
    self.problems += '\n';
  };
  return options;
}
}  // namespace

CapturingReader::CapturingReader(FileSystem* files, bool deleteArchiveOnFatal)
    : reader(CapturingOptions(*this, files, deleteArchiveOnFatal)) {}

// Only FatalError is caught. Any other exception passes through to the test.
std::optional<FatalOutcome> CatchFatal(const std::function<void()>& action) {
  try {
    action();
  } catch (const FatalError& error) {
    return FatalOutcome{error.code(), error.deleteArchive(), error.what(), error.detail(),
                        error.explanation()};
  }
  return std::nullopt;
}

}  // namespace vd::test
