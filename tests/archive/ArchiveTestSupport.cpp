/*
 * Assembles archive images field by field for the tests, gathers a reader's printed text, turns a
 * thrown FatalError into a value, and wraps the local file layer so that chosen operations fail.
 * ArchiveBytes keeps data bytes and RawEntry records apart: each add call takes an entry's offset
 * from here() before appending its data, and build() lays everything out only at the end, so
 * entries() may be edited in between. The FaultyFileSystem wrappers read its public switches on
 * every call, so it must outlive the files it opens.
 */
#include "ArchiveTestSupport.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>

#include "common/Crc32.h"
#include "common/FatalError.h"

namespace vd::test {
namespace fs = std::filesystem;

ArchiveBytes::ArchiveBytes(std::size_t prefix, std::uint8_t methodByte)
    : method(methodByte), prefix_(prefix) {}

std::uint32_t ArchiveBytes::here() const {
  // The header is 18 bytes: 4-byte signature, version, 4 unread bytes, entry count, data size and
  // method. With prefix 50 and one data byte already added, the next data start at 50 + 18 + 1 =
  // 69.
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
  // Flag value 2 marks a stored entry; addStoredGroup gives 3 to members after the first.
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

void ArchiveBytes::addEmpty(const std::string& name) {
  RawEntry e;
  e.offset = here();
  e.flags = 2;
  e.name = name;
  entries_.push_back(e);
}

void ArchiveBytes::addStoredGroup(const std::vector<std::pair<std::string, Bytes>>& members) {
  // Taken once, before any member's data is appended, so it is the group's absolute position.
  const std::uint32_t start = here();
  std::uint32_t total = 0;
  for (const auto& member : members) total += static_cast<std::uint32_t>(member.second.size());
  std::uint32_t inside = 0;
  for (std::size_t i = 0; i < members.size(); ++i) {
    RawEntry e;
    e.size = static_cast<std::uint32_t>(members[i].second.size());
    e.crc = Crc32(members[i].second);
    e.packedSize = total;
    // Only the first member holds an absolute position; later ones hold their distance from the
    // group's start. Members of 4, 6 and 2 bytes get offsets start, 4 and 10, each with packedSize
    // 12.
    e.offset = i == 0 ? start : inside;
    e.flags = i == 0 ? 2 : 3;
    e.name = members[i].first;
    entries_.push_back(e);
    inside += e.size;
    addData(members[i].second);
  }
}

Bytes ArchiveBytes::build() const {
  Bytes out(prefix_, 0x5A);
  Bytes directory;
  // The directory is serialised first because its CRC is written ahead of it. Its fields are
  // big-endian, unlike the header's; each entry is 28 bytes plus the name, whose length is stored
  // in 16 bits.
  for (const RawEntry& e : entries_) {
    directory.push_back(e.marker);
    AppendBe32(directory, e.size);
    AppendBe16(directory, e.fatDate);
    AppendBe16(directory, e.fatTime);
    AppendBe32(directory, e.crc);
    AppendBe32(directory, e.attributes);
    AppendBe32(directory, e.packedSize);
    AppendBe32(directory, e.offset);
    directory.push_back(e.flags);
    AppendBe16(directory, static_cast<std::uint16_t>(e.name.size()));
    directory.insert(directory.end(), e.name.begin(), e.name.end());
  }
  const Bytes signature = {0x43, 0x58, 0x46, 0x1A};
  out.insert(out.end(), signature.begin(), signature.end());
  out.push_back(version);
  AppendLe32(out, 0);  // bytes 5..8, not interpreted
  AppendLe32(out, static_cast<std::uint32_t>(entries_.size()));
  AppendLe32(out, static_cast<std::uint32_t>(data_.size()));  // directory right after the data
  out.push_back(method);
  out.insert(out.end(), data_.begin(), data_.end());
  // The checksum sits between data and directory, so the directory starts at prefix + 18 + data
  // size + 4.
  AppendLe32(out, checksum.value_or(Crc32(directory)));
  out.insert(out.end(), directory.begin(), directory.end());
  return out;
}

namespace {
// The callbacks hold a reference to the CapturingReader being built; progress and problems are
// declared before reader, so they exist by then. Progress text is appended as given, while each
// problem line gets a newline.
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

// Only FatalError is caught; any other exception passes through.
std::optional<FatalOutcome> CatchFatal(const std::function<void()>& action) {
  try {
    action();
  } catch (const FatalError& error) {
    return FatalOutcome{error.code(), error.deleteArchive(), error.what(), error.detail(),
                        error.explanation()};
  }
  return std::nullopt;
}

namespace {

class FaultyOutput final : public InPlaceOutputFile {
 public:
  FaultyOutput(std::unique_ptr<InPlaceOutputFile> inner, const FaultyFileSystem& owner)
      : inner_(std::move(inner)), owner_(owner) {}
  bool write(const std::uint8_t* data, std::size_t size) override {
    // The count is per output file. A write that would pass writeLimit fails whole and is not
    // counted: with limit 10, writes of 6 and 6 bytes give true, then false.
    if (written_ + size > owner_.writeLimit) return false;
    written_ += size;
    return inner_->write(data, size);
  }
  bool writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size) override {
    return !owner_.failPatch && inner_->writeAt(offset, data, size);
  }
  // The inner file is closed first, so failClose reports failure for a file that was in fact
  // closed.
  bool close() override { return inner_->close() && !owner_.failClose; }

 private:
  std::unique_ptr<InPlaceOutputFile> inner_;
  const FaultyFileSystem& owner_;
  std::size_t written_ = 0;
};

}  // namespace

namespace {

class BadSectorInput final : public InputFile {
 public:
  BadSectorInput(std::unique_ptr<InputFile> inner, std::pair<std::uint64_t, std::uint64_t> bad)
      : inner_(std::move(inner)), bad_(bad) {}
  std::uint64_t size() const override { return inner_->size(); }
  // Like a disk, it hands over what lies before the bad sector and then fails.
  std::size_t readAt(std::uint64_t offset, std::uint8_t* out, std::size_t size) override {
    error_.clear();
    // The bad range is half-open. With {100, 200}, a read of 20 bytes at 90 returns bytes 90..99
    // with io_error set, a read at 150 returns 0, and a read at 200 passes through.
    if (offset + size <= bad_.first || offset >= bad_.second) {
      return inner_->readAt(offset, out, size);
    }
    error_ = std::make_error_code(std::errc::io_error);
    return offset >= bad_.first ? 0 : inner_->readAt(offset, out, bad_.first - offset);
  }
  std::error_code lastError() const override { return error_; }

 private:
  std::unique_ptr<InputFile> inner_;
  std::pair<std::uint64_t, std::uint64_t> bad_;
  std::error_code error_;
};

}  // namespace

std::unique_ptr<InputFile> FaultyFileSystem::openInput(const fs::path& path,
                                                       std::error_code& error) {
  std::unique_ptr<InputFile> inner = target().openInput(path, error);
  // The range is copied into the wrapper at open time, so changing badSector later affects only
  // files opened afterwards.
  if (!inner || !badSector) return inner;
  return std::make_unique<BadSectorInput>(std::move(inner), *badSector);
}

std::unique_ptr<InPlaceOutputFile> FaultyFileSystem::createForWriting(const fs::path& path) {
  if (failCreate) return nullptr;
  std::unique_ptr<InPlaceOutputFile> inner = target().createForWriting(path);
  if (!inner) return nullptr;
  return std::make_unique<FaultyOutput>(std::move(inner), *this);
}
bool FaultyFileSystem::createDirectory(const fs::path& path) {
  return !failDirectory && target().createDirectory(path);
}

}  // namespace vd::test
