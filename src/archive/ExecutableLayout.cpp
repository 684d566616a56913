#include "archive/ExecutableLayout.h"

#include <algorithm>
#include <functional>

#include "archive/EntrySource.h"

namespace vd {

namespace {

constexpr std::uint16_t kMachineX86 = 3;
constexpr std::uint16_t kMachineX86_64 = 62;
constexpr std::uint32_t kSectionNoBits = 8;
constexpr std::uint64_t kSectionExecutable = 4;
// Below this a section joins its neighbour: a sub-block header and a fresh filter cost more than
// the section could gain on its own.
constexpr std::size_t kMinRegion = 4096;
constexpr std::size_t kHeaderLength = 0x40;
// The section table is read this much at a time (whole entries, at least one), so that a table
// that claims to be huge costs no more memory than a small one.
constexpr std::size_t kTablePart = 64 * 1024;

// Bytes of the image at an offset the caller has checked to lie inside it.
using ReadBytes =
    std::function<std::vector<std::uint8_t>(std::uint64_t offset, std::size_t length)>;

struct Section {
  std::uint64_t offset;
  std::uint64_t size;
  bool code;
};

std::uint64_t Le(std::span<const std::uint8_t> d, std::size_t at, unsigned bytes) {
  std::uint64_t v = 0;
  for (unsigned i = bytes; i-- > 0;) v = (v << 8) | d[at + i];
  return v;
}

// Field positions of the two classes of image.
struct ElfShape {
  unsigned word;  // 4 or 8
  std::size_t tableOffsetAt, entrySizeAt, countAt;
  std::size_t flagsAt, offsetAt, sizeAt;
};
constexpr ElfShape kElf32{4, 0x20, 0x2E, 0x30, 0x08, 0x10, 0x14};
constexpr ElfShape kElf64{8, 0x28, 0x3A, 0x3C, 0x08, 0x18, 0x20};

std::vector<Section> ReadSections(std::uint64_t size, const ReadBytes& read) {
  if (size < kHeaderLength) return {};
  const std::vector<std::uint8_t> d = read(0, kHeaderLength);
  if (d[0] != 0x7F || d[1] != 'E' || d[2] != 'L' || d[3] != 'F') return {};
  if (d[5] != 1 || (d[4] != 1 && d[4] != 2)) return {};
  const ElfShape& shape = d[4] == 1 ? kElf32 : kElf64;
  const auto machine = static_cast<std::uint16_t>(Le(d, 0x12, 2));
  const bool x86 = machine == kMachineX86 || machine == kMachineX86_64;
  const std::uint64_t table = Le(d, shape.tableOffsetAt, shape.word);
  const std::uint64_t entrySize = Le(d, shape.entrySizeAt, 2);
  const std::uint64_t count = Le(d, shape.countAt, 2);
  if (entrySize < shape.sizeAt + shape.word || table > size || count > (size - table) / entrySize) {
    return {};
  }
  const std::uint64_t perPart = std::max<std::uint64_t>(1, kTablePart / entrySize);
  std::vector<Section> sections;
  for (std::uint64_t first = 0; first < count; first += perPart) {
    const std::uint64_t n = std::min(perPart, count - first);
    const std::vector<std::uint8_t> part =
        read(table + first * entrySize, static_cast<std::size_t>(n * entrySize));
    for (std::uint64_t i = 0; i < n; ++i) {
      const auto at = static_cast<std::size_t>(i * entrySize);
      if (Le(part, at + 4, 4) == kSectionNoBits) continue;
      const std::uint64_t offset = Le(part, at + shape.offsetAt, shape.word);
      const std::uint64_t length = Le(part, at + shape.sizeAt, shape.word);
      if (length == 0 || offset >= size || length > size - offset) continue;
      const bool code = x86 && (Le(part, at + shape.flagsAt, shape.word) & kSectionExecutable) != 0;
      sections.push_back({offset, length, code});
    }
  }
  std::sort(sections.begin(), sections.end(),
            [](const Section& a, const Section& b) { return a.offset < b.offset; });
  return sections;
}

// Neighbouring code joins into one region. A piece of data too small to be worth a sub-block of
// its own joins the region before it (padding behind code joins the code), so that every larger
// section starts a region of its own: tables of records then start their sub-blocks on a record's
// first byte, where the channel filters need it.
void Append(std::vector<ImageRegion>& out, std::size_t offset, std::size_t end, bool code) {
  if (end <= offset) return;
  if (!out.empty()) {
    ImageRegion& last = out.back();
    if ((last.x86Code && code) || (!code && end - offset < kMinRegion)) {
      last.length = end - last.offset;
      return;
    }
  }
  out.push_back({offset, end - offset, code});
}

// Cuts [0, size) at the sections' boundaries.
std::vector<ImageRegion> RegionsOf(std::uint64_t size, const std::vector<Section>& sections) {
  if (sections.empty()) return {};
  std::vector<ImageRegion> out;
  std::size_t at = 0;
  for (const Section& s : sections) {
    const auto begin = static_cast<std::size_t>(s.offset);
    const auto end = static_cast<std::size_t>(s.offset + s.size);
    if (end <= at) continue;  // overlaps what is already covered
    Append(out, at, std::max(at, begin), false);
    Append(out, std::max(at, begin), end, s.code);
    at = end;
  }
  Append(out, at, static_cast<std::size_t>(size), false);
  // The header, with nothing before it to join, goes with the data that follows it.
  if (out.size() >= 2 && out[0].length < kMinRegion && !out[0].x86Code && !out[1].x86Code) {
    out[1].length += out[1].offset;
    out[1].offset = 0;
    out.erase(out.begin());
  }
  return out;
}

}  // namespace

std::vector<ImageRegion> ExecutableRegions(std::span<const std::uint8_t> data) {
  const ReadBytes read = [data](std::uint64_t offset, std::size_t length) {
    const auto from = data.begin() + static_cast<std::ptrdiff_t>(offset);
    return std::vector<std::uint8_t>(from, from + static_cast<std::ptrdiff_t>(length));
  };
  return RegionsOf(data.size(), ReadSections(data.size(), read));
}

std::vector<ImageRegion> ExecutableRegions(EntrySource& data) {
  const ReadBytes read = [&data](std::uint64_t offset, std::size_t length) {
    return data.readPart(offset, length);
  };
  return RegionsOf(data.size(), ReadSections(data.size(), read));
}

}  // namespace vd
