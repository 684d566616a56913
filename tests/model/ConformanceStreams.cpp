// Decodes entries of the conformance archives whose sub-blocks are all coded by the context model,
// with just enough of the container and the block frame to reach the model's input, and writes
// them again. This checks both directions of the model against archives written by an independent
// implementation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "archive/model/ContextModel.h"
#include "archive/model/MethodTable.h"
#include "archive/model/RangeDecoder.h"
#include "archive/model/RangeEncoder.h"
#include "common/ByteSource.h"
#include "common/Crc32.h"
#include "support/Locations.h"

namespace vd {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uint32_t le32(const Bytes& d, std::size_t at) {
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | std::uint32_t{d[at + 3]} << 24;
}
std::uint32_t be32(const Bytes& d, std::size_t at) {
  return std::uint32_t{d[at]} << 24 | d[at + 1] << 16 | d[at + 2] << 8 | d[at + 3];
}

struct Entry {
  std::string name;
  std::uint32_t size, crc, packedSize, offset;
};

struct Archive {
  Bytes bytes;
  unsigned method = 0;
  std::vector<Entry> entries;
};

// Archives that start with their header (no leading bytes), as the ones used here do.
Archive openArchive(const std::string& name) {
  Archive a;
  a.bytes = readFile(test::Location("SOURCE_DIR") + "/tests/conformance/data/archives/" + name);
  const Bytes& d = a.bytes;
  EXPECT_GE(d.size(), 22u) << name;
  if (d.size() < 22) return a;
  a.method = d[17];
  const std::uint32_t count = le32(d, 9);
  std::size_t p = 18 + std::size_t{le32(d, 13)} + 4;
  for (std::uint32_t i = 0; i < count; ++i) {
    Entry e;
    e.size = be32(d, p + 1);
    e.crc = be32(d, p + 9);
    e.packedSize = be32(d, p + 17);
    e.offset = be32(d, p + 21);
    const std::size_t nameLength = d[p + 26] << 8 | d[p + 27];
    e.name.assign(d.begin() + static_cast<std::ptrdiff_t>(p + 28),
                  d.begin() + static_cast<std::ptrdiff_t>(p + 28 + nameLength));
    p += 28 + nameLength;
    a.entries.push_back(e);
  }
  return a;
}

// What one block carried, so that it can be written again.
struct BlockLayout {
  std::uint32_t finalLength = 0;
  std::vector<std::pair<unsigned, std::uint32_t>> subBlocks;  // type, length
};

struct Decoded {
  Bytes data;
  std::size_t consumed = 0;
  std::uint64_t restarts = 0, prunes = 0;
  std::vector<BlockLayout> blocks;
};

// Decodes a single (non-solid) entry made only of unfiltered context-model sub-blocks. Returns
// nothing when a block uses something else.
std::optional<Decoded> decodeModelEntry(const Archive& a, const Entry& e) {
  const auto& row = MethodTable[a.method];
  std::span<const std::uint8_t> data(a.bytes.data() + e.offset, a.bytes.size() - e.offset);
  MemoryByteSource source(data);
  RangeDecoder decoder;
  decoder.setSource(source);
  ContextModel model;
  model.start(row);
  Decoded out;
  while (out.data.size() < e.size) {
    decoder.start();
    const std::uint32_t finalLength = decoder.ReadField(14) + decoder.ReadField(10) * 16384;
    if (decoder.ReadField(1) != 0) return std::nullopt;  // long-repeat transform: not here
    out.blocks.push_back({finalLength, {}});
    std::size_t collected = 0;
    while (collected < finalLength) {
      const unsigned type = decoder.ReadField(8);
      const std::uint32_t length = decoder.ReadField(14) + decoder.ReadField(5) * 16384;
      if (!(type == 0 || type >= 0x70)) return std::nullopt;
      out.blocks.back().subBlocks.emplace_back(type, length);
      const std::size_t at = out.data.size();
      out.data.resize(at + length);
      EXPECT_EQ(model.decodeRun(decoder, out.data.data() + at, length), length);
      collected += length;
    }
  }
  out.consumed = source.consumed();
  out.restarts = model.restartCount();
  out.prunes = model.pruneCount();
  model.stop();
  return out;
}

struct Case {
  const char* archive;
  const char* entry;
  std::uint64_t restarts, prunes;
};

// Names the case in failure messages instead of dumping its bytes, which hold pointers.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.archive << ':' << c.entry;
}

class ConformanceStream : public ::testing::TestWithParam<Case> {};

// Decoding must give the entry's bytes and stop exactly at the end of its data, recovering from a
// full pool where the writer's model did. Writing the decoded bytes again with the same block
// layout must then give the very bytes of the archive: the same model decisions, the same
// range-coder arithmetic and the same end of every block's stream.
TEST_P(ConformanceStream, DecodesAndWritesAgainTheWritersBytes) {
  const Case& c = GetParam();
  const Archive a = openArchive(c.archive);
  const Entry* entry = nullptr;
  for (const Entry& e : a.entries)
    if (e.name == c.entry) entry = &e;
  ASSERT_NE(entry, nullptr) << c.entry;
  const auto decoded = decodeModelEntry(a, *entry);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->data.size(), entry->size);
  EXPECT_EQ(Crc32(decoded->data), entry->crc);
  EXPECT_EQ(decoded->consumed, entry->packedSize);
  EXPECT_EQ(decoded->restarts, c.restarts);
  EXPECT_EQ(decoded->prunes, c.prunes);

  Bytes coded;
  RangeEncoder encoder(coded);
  ContextModel model;
  model.start(MethodTable[a.method]);
  std::size_t at = 0;
  for (const BlockLayout& block : decoded->blocks) {
    encoder.start();
    encoder.WriteField(block.finalLength & 0x3FFF, 14);
    encoder.WriteField(block.finalLength >> 14, 10);
    encoder.WriteField(0, 1);
    for (const auto& [type, length] : block.subBlocks) {
      encoder.WriteField(type, 8);
      encoder.WriteField(length & 0x3FFF, 14);
      encoder.WriteField(length >> 14, 5);
      model.encodeRun(encoder, decoded->data.data() + at, length);
      at += length;
    }
    encoder.finish();
  }
  ASSERT_EQ(coded.size(), entry->packedSize);
  EXPECT_TRUE(std::equal(coded.begin(), coded.end(), a.bytes.begin() + entry->offset));
  EXPECT_EQ(model.restartCount(), c.restarts);
  EXPECT_EQ(model.pruneCount(), c.prunes);
}

INSTANTIATE_TEST_SUITE_P(Archives, ConformanceStream,
                         ::testing::Values(Case{"method-1.cxf", "text.txt", 0, 0},
                                           Case{"method-2.cxf", "text.txt", 0, 0},
                                           Case{"method-3.cxf", "text.txt", 0, 0},
                                           Case{"method-4.cxf", "text.txt", 0, 0},
                                           Case{"method-5.cxf", "text.txt", 0, 0},
                                           Case{"method-6.cxf", "text.txt", 0, 0},
                                           Case{"pbc-high.cxf", "h70.bin", 0, 0},
                                           Case{"pbc-high.cxf", "hFF.bin", 0, 0},
                                           Case{"big-method1-restart.cxf", "big.bin", 2, 0},
                                           Case{"big-method6-prune.cxf", "big.txt", 0, 1}),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           std::string n =
                               std::string(param.param.archive) + "_" + param.param.entry;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

}  // namespace
}  // namespace vd
