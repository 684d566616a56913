#include "archive/ExecutableLayout.h"

#include <algorithm>

namespace vd {

namespace {

constexpr std::uint16_t kMachineX86 = 3;
constexpr std::uint16_t kMachineX86_64 = 62;
constexpr std::uint32_t kSectionNoBits = 8;
constexpr std::uint64_t kSectionExecutable = 4;
// Below this a section joins its neighbour: a sub-block header and a fresh filter cost more than
// the section could gain on its own.
constexpr std::size_t kMinRegion = 4096;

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

std::vector<Section> ReadSections(std::span<const std::uint8_t> d) {
  if (d.size() < 0x40 || d[0] != 0x7F || d[1] != 'E' || d[2] != 'L' || d[3] != 'F') return {};
  if (d[5] != 1 || (d[4] != 1 && d[4] != 2)) return {};
  const ElfShape& shape = d[4] == 1 ? kElf32 : kElf64;
  const auto machine = static_cast<std::uint16_t>(Le(d, 0x12, 2));
  const bool x86 = machine == kMachineX86 || machine == kMachineX86_64;
  const std::uint64_t table = Le(d, shape.tableOffsetAt, shape.word);
  const std::uint64_t entrySize = Le(d, shape.entrySizeAt, 2);
  const std::uint64_t count = Le(d, shape.countAt, 2);
  if (entrySize < shape.sizeAt + shape.word || table > d.size() ||
      count > (d.size() - table) / entrySize) {
    return {};
  }
  std::vector<Section> sections;
  for (std::uint64_t i = 0; i < count; ++i) {
    const auto at = static_cast<std::size_t>(table + i * entrySize);
    if (Le(d, at + 4, 4) == kSectionNoBits) continue;
    const std::uint64_t offset = Le(d, at + shape.offsetAt, shape.word);
    const std::uint64_t size = Le(d, at + shape.sizeAt, shape.word);
    if (size == 0 || offset >= d.size() || size > d.size() - offset) continue;
    const bool code = x86 && (Le(d, at + shape.flagsAt, shape.word) & kSectionExecutable) != 0;
    sections.push_back({offset, size, code});
  }
  std::sort(sections.begin(), sections.end(),
            [](const Section& a, const Section& b) { return a.offset < b.offset; });
  return sections;
}

void Append(std::vector<ImageRegion>& out, std::size_t offset, std::size_t end, bool code) {
  if (end <= offset) return;
  if (!out.empty()) {
    ImageRegion& last = out.back();
    const bool small = end - offset < kMinRegion || last.length < kMinRegion;
    if ((last.x86Code && code) || (!last.x86Code && !code && small)) {
      last.length = end - last.offset;
      return;
    }
  }
  out.push_back({offset, end - offset, code});
}

}  // namespace

std::vector<ImageRegion> ExecutableRegions(std::span<const std::uint8_t> data) {
  const std::vector<Section> sections = ReadSections(data);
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
  Append(out, at, data.size(), false);
  return out;
}

}  // namespace vd
