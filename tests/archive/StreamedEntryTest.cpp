// Entries read from a source in parts: the archive is the same as from the whole bytes in memory,
// no read ever asks for more than the longest block the frame can describe, and a source that
// fails midway fails the archive.
#include <gtest/gtest.h>

#include <algorithm>

#include "archive/ArchiveWriter.h"
#include "support/ArchiveTestSupport.h"

namespace vd::test {
namespace {

constexpr std::size_t kBlock = 4 * 1024 * 1024;
constexpr std::size_t kGroupBlock = (1u << 24) - 1;

// Hands out the bytes in parts, remembering the longest part asked for; fails every read that
// reaches `failFrom`.
class WatchedSource final : public EntrySource {
 public:
  WatchedSource(const Bytes& bytes, std::size_t& longest, std::uint64_t failFrom)
      : bytes_(bytes), longest_(longest), failFrom_(failFrom) {}
  std::uint64_t size() const override { return bytes_.size(); }
  void read(std::uint64_t offset, std::span<std::uint8_t> out) override {
    longest_ = std::max(longest_, out.size());
    if (offset + out.size() > failFrom_) throw ArchiveInputError("the source: cannot be read");
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
  }

 private:
  const Bytes& bytes_;
  std::size_t& longest_;
  std::uint64_t failFrom_;
};

// Text with a stretch of pseudo-random bytes, so that the packer meets more than one class.
Bytes Mixed(std::size_t size) {
  Bytes data;
  const std::string words = "every line of the district lists a name, a street and a number\n";
  std::uint32_t state = 12345;
  while (data.size() < size) {
    if (data.size() % 200000 < 196000) {
      data.insert(data.end(), words.begin(), words.end());
    } else {
      state = state * 1103515245u + 12345u;
      data.push_back(static_cast<std::uint8_t>(state >> 24));
    }
  }
  data.resize(size);
  return data;
}

ArchiveItem ItemOf(const std::string& name, const Bytes& bytes, std::size_t& longest,
                   std::uint64_t failFrom = UINT64_MAX) {
  ArchiveItem item;
  item.name = name;
  item.stamp = {0x52CF, 0x528F};
  item.attributes = 0x20;
  item.content = [&bytes] { return bytes; };
  item.open = [&bytes, &longest, failFrom] {
    return std::unique_ptr<EntrySource>(new WatchedSource(bytes, longest, failFrom));
  };
  return item;
}

ArchiveItem InMemory(ArchiveItem item) {
  item.open = nullptr;
  return item;
}

TEST(StreamedEntries, SameArchiveAsFromMemoryReadInBlocks) {
  const Bytes large = Mixed(kBlock + 100000);  // two blocks, the second one short
  const Bytes small = Mixed(70000);
  const Bytes none;
  const struct { WriteOptions options; } cases[] = {{{0, false}}, {{1, false}}, {{2, true}}};
  for (const auto& c : cases) {
    std::size_t longest = 0;
    const std::vector<ArchiveItem> streamed = {ItemOf("large.txt", large, longest),
                                               ItemOf("empty", none, longest),
                                               ItemOf("small.txt", small, longest)};
    std::vector<ArchiveItem> whole;
    for (const auto& item : streamed) whole.push_back(InMemory(item));
    const std::string what =
        "method " + std::to_string(c.options.method) + (c.options.solid ? " solid" : "");
    const Bytes archive = BuildArchive(streamed, c.options);
    EXPECT_EQ(archive, BuildArchive(whole, c.options)) << what;
    // Stored entries are copied in parts; a packed entry's block grows up to the frame's limit
    // where long repeats pay, and a solid group is packed as one block.
    EXPECT_LE(longest, c.options.method == 0 ? kBlock : kGroupBlock) << what;

    ScratchDirectory dir;
    WriteFile(dir / "a.cxf", archive);
    ArchiveReader reader;
    reader.OpenArchive(dir / "a.cxf");
    reader.AddSelection("*");
    reader.ReadDirectory();
    EXPECT_EQ(reader.ExtractSelected(dir / "out", true, true).crcFailures, 0u) << what;
    EXPECT_EQ(ReadFile(dir / "out" / "large.txt"), large) << what;
    EXPECT_EQ(ReadFile(dir / "out" / "small.txt"), small) << what;
  }
}

TEST(StreamedEntries, SourceThatFailsMidwayFailsTheArchive) {
  const Bytes data = Mixed(kBlock + 1000);
  for (const std::uint8_t method : {0, 1}) {
    std::size_t longest = 0;
    const std::vector<ArchiveItem> items = {ItemOf("f", data, longest, kBlock + 10)};
    EXPECT_THROW(BuildArchive(items, {method, false}), ArchiveWriteError)
        << "method " << int{method};
  }
}

// An input that fails before any of its bytes is in the archive is left out and named when the
// caller asks for that; one that fails once part of it is written fails the archive, which is only
// ever appended to. Without the request every such failure ends the run.
TEST(StreamedEntries, InputsThatFailBeforeTheirFirstByteAreLeftOutWhenAsked) {
  const Bytes data = Mixed(kBlock + 1000);
  const Bytes kept = Mixed(5000);
  const struct {
    const char* what;
    WriteOptions options;
    std::uint64_t failFrom;  // 0 with `cannotOpen`: the open itself fails
    bool cannotOpen;
    bool leftOut;
  } cases[] = {
      {"cannot be opened", {1, false}, 0, true, true},
      {"cannot be opened, solid", {2, true}, 0, true, true},
      {"packed: fails while its content is studied", {1, false}, kBlock + 10, false, true},
      {"stored: fails at its first part", {0, false}, 0, false, true},
      {"stored: fails after its first part is written", {0, false}, kBlock + 10, false, false},
      {"solid: fails while read for its group", {2, true}, 100, false, true},
  };
  for (const auto& c : cases) {
    std::size_t longest = 0;
    ArchiveItem failing = ItemOf("f", data, longest, c.failFrom);
    if (c.cannotOpen) {
      failing.open = []() -> std::unique_ptr<EntrySource> {
        throw ArchiveInputError("f: no such file");
      };
    }
    const std::vector<ArchiveItem> items = {InMemory(ItemOf("a.txt", kept, longest)), failing,
                                            InMemory(ItemOf("b.txt", kept, longest))};
    MemoryOutput strict;
    EXPECT_THROW(WriteArchive(strict, items, c.options), ArchiveInputError) << c.what;

    std::vector<std::string> notes;
    WriteReporting reporting;
    reporting.onSkipped = [&notes](const std::string& note) { notes.push_back(note); };
    MemoryOutput lenient;
    if (!c.leftOut) {
      EXPECT_THROW(WriteArchive(lenient, items, c.options, reporting), ArchiveInputError) << c.what;
      EXPECT_EQ(notes, std::vector<std::string>{}) << c.what;
      continue;
    }
    ASSERT_NO_THROW(WriteArchive(lenient, items, c.options, reporting)) << c.what;
    const std::string expectedNote =
        c.cannotOpen ? "f: no such file" : "the source: cannot be read";
    EXPECT_EQ(notes, std::vector<std::string>{expectedNote}) << c.what;
    const std::vector<ArchiveItem> others = {items[0], items[2]};
    EXPECT_EQ(lenient.bytes, BuildArchive(others, c.options)) << c.what;
  }
}

}  // namespace
}  // namespace vd::test
