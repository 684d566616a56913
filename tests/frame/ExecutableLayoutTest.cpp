// Executable images: their code is told from their tables by the section table, and that layout
// drives how the packer cuts and codes them.
#include <gtest/gtest.h>

#include <set>

#include "FrameTestSupport.h"
#include "archive/BlockDecoder.h"
#include "archive/BlockEncoder.h"
#include "archive/EntrySource.h"
#include "archive/ExecutableLayout.h"
#include "archive/Packer.h"
#include "common/ByteSource.h"

namespace vd {
void PrintTo(const ImageRegion& r, std::ostream* os) {
  *os << "{" << r.offset << ", " << r.length << (r.x86Code ? ", code}" : "}");
}
}  // namespace vd

namespace vd::test {
namespace {

constexpr std::uint64_t kExec = 4;  // section flag: executable
constexpr std::uint16_t kX86_64 = 62, kX86 = 3, kArm = 40;

struct SectionSpec {
  std::uint64_t offset, size, flags;
  std::uint32_t type = 1;  // 8: occupies no bytes in the file
};

void PutLe(Bytes& d, std::size_t at, std::uint64_t v, unsigned bytes) {
  for (unsigned i = 0; i < bytes; ++i) d[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// An image of `size` bytes (filled with `fill`) with the given sections and, at `tableAt`, a
// section table of 32-bit (wide = false) or 64-bit layout.
Bytes Image(bool wide, std::uint16_t machine, std::size_t size, std::size_t tableAt,
            const std::vector<SectionSpec>& sections, const Bytes& fill = {}) {
  Bytes d = fill.empty() ? Bytes(size, 0x11) : fill;
  d.resize(size, 0x11);
  std::copy_n(
      "\x7F"
      "ELF",
      4, d.begin());
  d[4] = wide ? 2 : 1;  // class
  d[5] = 1;             // little-endian
  PutLe(d, 0x12, machine, 2);
  const unsigned word = wide ? 8 : 4;
  const std::size_t entry = wide ? 64 : 40;
  PutLe(d, wide ? 0x28 : 0x20, tableAt, word);
  PutLe(d, wide ? 0x3A : 0x2E, entry, 2);
  PutLe(d, wide ? 0x3C : 0x30, sections.size(), 2);
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const std::size_t at = tableAt + i * entry;
    if (at + entry > d.size()) break;
    std::fill_n(d.begin() + static_cast<std::ptrdiff_t>(at), entry, 0);
    PutLe(d, at + 4, sections[i].type, 4);
    PutLe(d, at + 8, sections[i].flags, word);
    PutLe(d, at + (wide ? 0x18 : 0x10), sections[i].offset, word);
    PutLe(d, at + (wide ? 0x20 : 0x14), sections[i].size, word);
  }
  return d;
}

std::vector<ImageRegion> Regions(std::initializer_list<ImageRegion> r) {
  return r;
}

// An image read in parts, keeping the sum of what was asked for.
class CountedSource final : public EntrySource {
 public:
  explicit CountedSource(const Bytes& bytes) : bytes_(bytes) {}
  std::uint64_t size() const override { return bytes_.size(); }
  void read(std::uint64_t offset, std::span<std::uint8_t> out) override {
    ASSERT_LE(offset + out.size(), bytes_.size()) << "read past the end";
    bytesRead += out.size();
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
  }
  std::size_t bytesRead = 0;

 private:
  const Bytes& bytes_;
};

// Symbol table, then code in three sections (two of them tiny), then read-only data; the section
// table at the end.
const std::vector<SectionSpec> kLibrary = {
    {0x40, 0x20, 0},          // a note: tiny, joins the header's gap
    {0x1000, 0x2000, 0},      // symbols
    {0x3000, 0x20, kExec},    // init
    {0x3020, 0x5FE0, kExec},  // text
    {0x9000, 0x10, kExec},    // fini; the padding behind it joins the code
    {0xA000, 0x3000, 0},      // read-only data: starts a region of its own
    {0xD000, 0x400, 0, 8},    // zero-initialised: no bytes in the file
    {0xD000, 0x100, 0},       // a small trailer: joins the data before it
};

TEST(ExecutableLayout, RegionsFollowTheSectionTable) {
  struct Case {
    const char* what;
    Bytes image;
    std::vector<ImageRegion> expected;
  };
  const std::size_t size = 0xE000;
  const std::vector<Case> cases = {
      {"64-bit x86-64 library", Image(true, kX86_64, size, 0xD100, kLibrary),
       Regions({{0, 0x1000, false},
                {0x1000, 0x2000, false},
                {0x3000, 0x7000, true},
                {0xA000, size - 0xA000, false}})},
      {"32-bit x86 library", Image(false, kX86, size, 0xD100, kLibrary),
       Regions({{0, 0x1000, false},
                {0x1000, 0x2000, false},
                {0x3000, 0x7000, true},
                {0xA000, size - 0xA000, false}})},
      {"another machine's code is not x86 code", Image(true, kArm, size, 0xD100, kLibrary),
       Regions({{0, 0x1000, false},
                {0x1000, 0x2020, false},
                {0x3020, 0x6FE0, false},
                {0xA000, size - 0xA000, false}})},
      {"a section running past the end is ignored",
       Image(true, kX86_64, 0x8000, 0x7000, {{0x1000, 0x2000, kExec}, {0x4000, 0x9000, 0}}),
       Regions({{0, 0x1000, false}, {0x1000, 0x2000, true}, {0x3000, 0x5000, false}})},
      {"a section table beyond the end", Image(true, kX86_64, 0x2000, 0x1FF0, kLibrary), {}},
      {"not an image", Noise(0x2000, 5), {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExecutableRegions(c.image), c.expected) << c.what;
    // From a file read in parts: the same cuts, and only the header and the table are read.
    CountedSource source(c.image);
    EXPECT_EQ(ExecutableRegions(source), c.expected) << c.what << ", read in parts";
    EXPECT_LE(source.bytesRead, 0x40 + kLibrary.size() * 64) << c.what;
  }

  Bytes bigEndian = Image(true, kX86_64, size, 0xD100, kLibrary);
  bigEndian[5] = 2;
  EXPECT_TRUE(ExecutableRegions(bigEndian).empty());
  Bytes tooShort = Image(true, kX86_64, size, 0xD100, kLibrary);
  tooShort.resize(0x30);
  EXPECT_TRUE(ExecutableRegions(tooShort).empty());
  CountedSource shortSource(tooShort);
  EXPECT_TRUE(ExecutableRegions(shortSource).empty());
}

// Code that looks like text and a table that looks like code: the sections decide, not the look.
Bytes MisleadingLibrary() {
  Bytes fill(0x30000);
  for (std::size_t i = 0; i < 0x10000; i += 5)  // a table of call-like records
    std::copy_n(B({0xE8, 0x10, 0x00, 0x00, 0x00}).begin(), std::min<std::size_t>(5, 0x10000 - i),
                fill.begin() + static_cast<std::ptrdiff_t>(i));
  const std::string_view prose = "mov the value into place and return to the caller. ";
  for (std::size_t i = 0x10000; i < 0x20000; ++i) fill[i] = prose[i % prose.size()];
  for (std::size_t i = 0x20000; i < fill.size(); ++i) fill[i] = static_cast<std::uint8_t>(i * 7);
  return Image(true, kX86_64, fill.size(), 0x2FF00,
               {{0x40, 0xFFC0, 0}, {0x10000, 0x10000, kExec}, {0x20000, 0xFF00, 0}}, fill);
}

TEST(ExecutableLayout, PackerCodesSectionsByWhatTheyAre) {
  const Bytes image = MisleadingLibrary();
  const auto regions = ExecutableRegions(image);
  ASSERT_EQ(regions.size(), 3u);

  const auto segments = ClassifyContent(image, regions);
  for (const auto& s : segments) {
    const bool inCode = s.offset >= 0x10000 && s.offset < 0x20000;
    EXPECT_EQ(s.contentClass == ContentClass::X86Code, inCode) << "segment at " << s.offset;
    EXPECT_TRUE(s.offset + s.length <= 0x10000 || s.offset >= 0x10000) << "crosses into code";
  }
  EXPECT_EQ(ClassifyContent(image).front().contentClass, ContentClass::X86Code)
      << "without the layout the table passes for code";

  // A block that starts inside the image sees the same cuts, counted from its own start.
  const auto tail =
      ClassifyContent(std::span<const std::uint8_t>(image).subspan(0x18000), regions, 0x18000);
  ASSERT_GE(tail.size(), 2u);
  EXPECT_EQ(tail[0].contentClass, ContentClass::X86Code);
  EXPECT_EQ(tail[0].offset, 0u);
  EXPECT_EQ(tail[0].length, 0x8000u);
  EXPECT_NE(tail[1].contentClass, ContentClass::X86Code);
  EXPECT_EQ(tail[1].offset, 0x8000u);

  for (std::uint8_t method : {1, 6}) {
    const Bytes stream = EncodeEntryStream(image, method);
    MemoryByteSource source(stream);
    BlockDecoder decoder;
    decoder.begin(source, method);
    const auto block = decoder.decodeBlock();
    EXPECT_EQ(Bytes(block.begin(), block.end()), image) << "method " << int(method);
    decoder.end();
  }
}

// Records of `length` bytes: a growing 8-byte position, a constant word and noise after it, the
// way relocation and symbol tables look.
Bytes Records(std::size_t length, std::size_t count) {
  Bytes out;
  const Bytes noise = Noise(count * length, 21);
  for (std::size_t i = 0; i < count; ++i) {
    Bytes r(length, 0);
    for (std::size_t b = 0; b < length; ++b) r[b] = noise[i * length + b];
    for (unsigned b = 0; b < std::min<std::size_t>(8, length); ++b)
      r[b] = static_cast<std::uint8_t>((0x4000 + i * 8) >> (8 * b));
    if (length >= 16) r[8] = 8, r[9] = r[10] = r[11] = 0;
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

TEST(Packer, RecordsLongerThanSixteenBytesSplitIntoEqualChannels) {
  const struct {
    std::size_t record;
    unsigned channels;
  } cases[] = {{24, 12}, {32, 16}, {16, 16}, {12, 12}, {8, 8}};
  for (const auto& c : cases) {
    const Bytes table = Records(c.record, 65536 / c.record);
    // As a data section of a library: such tables pass for code by their look alone.
    const ImageRegion data{0, table.size(), false};
    const auto segments = ClassifyContent(table, std::span(&data, 1));
    ASSERT_FALSE(segments.empty());
    EXPECT_EQ(segments.front().contentClass, ContentClass::Binary) << c.record;
    EXPECT_EQ(segments.front().channels, c.channels) << c.record;
  }
}

// Two data sections of one class that want different types: each section gets its own, where a
// plain file of the same bytes has one type for the class.
TEST(Packer, EachSectionOfAnImageIsJudgedOnItsOwn) {
  const Bytes noise = Noise(64 * 1024, 41);
  Bytes signal(192 * 1024);
  const Bytes jitter = Noise(signal.size(), 42);
  for (std::size_t i = 0; i < signal.size(); ++i)
    signal[i] = static_cast<std::uint8_t>((i / 29) % 200 + (jitter[i] & 1));
  const std::size_t noiseAt = 0x1000, signalAt = noiseAt + noise.size();
  Bytes fill(signalAt + signal.size() + 0x1000, 0);
  std::copy(noise.begin(), noise.end(), fill.begin() + noiseAt);
  std::copy(signal.begin(), signal.end(), fill.begin() + static_cast<std::ptrdiff_t>(signalAt));
  const Bytes image = Image(true, kX86_64, fill.size(), signalAt + signal.size(),
                            {{noiseAt, noise.size(), 0}, {signalAt, signal.size(), 0}}, fill);

  const Packer packer(MethodTable[2]);
  const auto ofNoise = packer.study(noise)(ContentClass::Binary).blockType;
  const auto ofSignal = packer.study(signal)(ContentClass::Binary).blockType;
  ASSERT_NE(ofNoise, ofSignal) << "the fixture must tell the two choices apart";

  const PackingStrategy strategy = packer.study(image);
  const auto segments = ClassifyContent(image, strategy.regions);
  std::set<std::uint8_t> noiseTypes, signalTypes;
  for (const auto& s : segments) {
    const auto type = strategy(s.contentClass, s.channels, s.scope).blockType;
    if (s.offset >= noiseAt && s.offset + s.length <= signalAt) noiseTypes.insert(type);
    if (s.offset >= signalAt && s.offset < signalAt + signal.size()) signalTypes.insert(type);
  }
  EXPECT_EQ(noiseTypes, std::set<std::uint8_t>{ofNoise});
  EXPECT_EQ(signalTypes, std::set<std::uint8_t>{ofSignal});

  const Bytes stream = EncodeEntryStream(image, 2);
  MemoryByteSource source(stream);
  BlockDecoder decoder;
  decoder.begin(source, 2);
  const auto block = decoder.decodeBlock();
  EXPECT_EQ(Bytes(block.begin(), block.end()), image);
  decoder.end();
}

TEST(Packer, AClassIsJudgedOnAllItsStretches) {
  // A short stretch of noise first, then, after some text, a long smooth signal of the same class:
  // the choice must fit the signal, which is most of the data.
  const Bytes noise = Noise(96 * 1024, 31);
  Bytes signal(640 * 1024);
  const Bytes jitter = Noise(signal.size(), 32);
  for (std::size_t i = 0; i < signal.size(); ++i)
    signal[i] = static_cast<std::uint8_t>((i / 29) % 200 + (jitter[i] & 1));
  Bytes data = noise;
  const std::string_view words = "a line of plain text between the two stretches\n";
  while (data.size() < noise.size() + 32 * 1024)
    data.insert(data.end(), words.begin(), words.end());
  data.insert(data.end(), signal.begin(), signal.end());

  const Packer packer(MethodTable[2]);
  const auto ofNoise = packer.study(noise)(ContentClass::Binary).blockType;
  const auto ofSignal = packer.study(signal)(ContentClass::Binary).blockType;
  ASSERT_NE(ofNoise, ofSignal) << "the fixture must tell the two choices apart";
  EXPECT_EQ(packer.study(data)(ContentClass::Binary).blockType, ofSignal);
}

}  // namespace
}  // namespace vd::test
