#include "support/ArchiveTestSupport.h"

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
  const std::uint32_t start = here();
  std::uint32_t total = 0;
  for (const auto& member : members) total += static_cast<std::uint32_t>(member.second.size());
  std::uint32_t inside = 0;
  for (std::size_t i = 0; i < members.size(); ++i) {
    RawEntry e;
    e.size = static_cast<std::uint32_t>(members[i].second.size());
    e.crc = Crc32(members[i].second);
    e.packedSize = total;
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
  AppendLe32(out, checksum.value_or(Crc32(directory)));
  out.insert(out.end(), directory.begin(), directory.end());
  return out;
}

namespace {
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
