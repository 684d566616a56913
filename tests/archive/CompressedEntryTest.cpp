// Compressed entries and groups through the block coder: round trips for every method, and the
// driver's guard against blocks that do not add up to an entry's size.
#include <gtest/gtest.h>

#include "archive/ArchiveWriter.h"
#include "archive/BlockEncoder.h"
#include "common/Crc32.h"
#include "common/FatalError.h"
#include "support/ArchiveTestSupport.h"

namespace vd::test {
namespace {

namespace fs = std::filesystem;

Bytes Text(std::size_t size) {
  Bytes text;
  const std::string words = "the directory of the town and its district lists every phone ";
  while (text.size() < size) text.insert(text.end(), words.begin(), words.end());
  text.resize(size);
  return text;
}

ArchiveItem Item(const std::string& name, const Bytes& bytes) {
  ArchiveItem item;
  item.name = name;
  item.stamp = {0x52CF, 0x528F};
  item.attributes = 0x20;
  item.content = [bytes] { return bytes; };
  return item;
}

TEST(CompressedEntries, RoundTripEveryMethod) {
  const std::vector<ArchiveItem> items = {Item("a.txt", Text(50000)), Item("empty", {}),
                                          Item("sub\\b.bin", Bytes(3000, 0xAB)),
                                          Item("c.txt", Text(777))};
#ifdef VD_SANITIZED_BUILD
  const std::uint8_t lastMethod = 2;  // the large pools of the higher methods are slow there
#else
  const std::uint8_t lastMethod = 6;
#endif
  for (std::uint8_t method = 1; method <= lastMethod; ++method) {
    for (const bool solid : {false, true}) {
      ScratchDirectory dir;
      WriteFile(dir / "a.cxf", BuildArchive(items, {method, solid}));
      ArchiveReader reader;
      reader.OpenArchive(dir / "a.cxf");
      reader.AddSelection("*");
      reader.ReadDirectory();
      const ExtractionResult result = reader.ExtractSelected(dir / "out", true, true);
      EXPECT_EQ(result.crcFailures, 0u) << int{method} << solid;
      EXPECT_EQ(ReadFile(dir / "out" / "a.txt"), Text(50000)) << int{method} << solid;
      EXPECT_EQ(ReadFile(dir / "out" / "sub" / "b.bin"), Bytes(3000, 0xAB));
      EXPECT_EQ(ReadFile(dir / "out" / "c.txt"), Text(777));
    }
  }
}

// An entry whose blocks give more bytes than its size is damaged: refused, not wrapped around.
TEST(CompressedEntries, BlocksBeyondTheSizeAreRefused) {
  const Bytes data = Text(5000);
  const Bytes packed = EncodeEntryStream(data, 2);
  for (const std::uint32_t claimed : {4999u, 1u}) {
    ArchiveBytes archive(0, 2);
    RawEntry e;
    e.size = claimed;
    e.crc = Crc32(data);
    e.packedSize = static_cast<std::uint32_t>(packed.size());
    e.offset = archive.here();
    e.name = "short";
    archive.addData(packed);
    archive.addEntry(e);
    ScratchDirectory dir;
    WriteFile(dir / "a.cxf", archive.build());
    ArchiveReader reader;
    const auto failure = CatchFatal([&] {
      reader.OpenArchive(dir / "a.cxf");
      reader.AddSelection("*");
      reader.ReadDirectory();
      reader.ExtractSelected(dir / "out", false, true);
    });
    ASSERT_TRUE(failure) << claimed;
    EXPECT_EQ(failure->code, FatalCode::HeaderDamage) << claimed;
  }
}

// The compressed data are bounded by the file, not by packedSize: a packedSize that says nothing
// useful is no obstacle, and a file cut short is "Unexpected end of file!".
TEST(CompressedEntries, DataRunUntilTheEndOfTheFile) {
  const Bytes data = Text(20000);
  const Bytes packed = EncodeEntryStream(data, 3);
  const auto archiveWith = [&](const Bytes& stream, bool directoryFirst) {
    ArchiveBytes archive(0, 3);
    RawEntry e;
    e.size = static_cast<std::uint32_t>(data.size());
    e.crc = Crc32(data);
    e.packedSize = 1;  // not what bounds the stream
    e.offset = archive.here();
    e.name = "x";
    archive.addData(stream);
    archive.addEntry(e);
    return directoryFirst ? archive.buildDirectoryFirst() : archive.build();
  };
  const auto run = [](const Bytes& bytes, ScratchDirectory& dir) {
    WriteFile(dir / "a.cxf", bytes);
    ArchiveReader reader;
    reader.OpenArchive(dir / "a.cxf");
    reader.AddSelection("*");
    reader.ReadDirectory();
    return reader.ExtractSelected(dir / "out", true, true);
  };
  {
    ScratchDirectory dir;
    EXPECT_EQ(run(archiveWith(packed, false), dir).crcFailures, 0u);
    EXPECT_EQ(ReadFile(dir / "out" / "x"), data);
  }
  {
    ScratchDirectory dir;
    Bytes cut(packed.begin(), packed.end() - static_cast<std::ptrdiff_t>(packed.size() / 3));
    const auto failure = CatchFatal([&] { run(archiveWith(cut, true), dir); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, FatalCode::UnexpectedEof);
  }
}

}  // namespace
}  // namespace vd::test
