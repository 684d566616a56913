#include <gtest/gtest.h>

#include "FrameTestSupport.h"
#include "archive/BlockDecoder.h"
#include "archive/BlockEncoder.h"
#include "archive/ContentProbe.h"
#include "archive/Packer.h"
#include "archive/SubBlockEncoder.h"
#include "archive/model/RangeEncoder.h"
#include "common/ByteSource.h"

namespace vd::test {
namespace {

// Decodes blocks until `size` bytes have come out, as the extraction driver does.
Bytes DecodeEntry(const Bytes& stream, std::uint8_t method, std::size_t size,
                  std::size_t* blocks = nullptr, std::size_t* consumed = nullptr) {
  MemoryByteSource source(stream);
  BlockDecoder decoder;
  decoder.begin(source, method);
  Bytes out;
  std::size_t count = 0;
  while (out.size() < size) {
    const auto block = decoder.decodeBlock();
    out.insert(out.end(), block.begin(), block.end());
    ++count;
  }
  decoder.end();
  if (blocks) *blocks = count;
  if (consumed) *consumed = source.consumed();
  return out;
}

Bytes EnglishText(std::size_t n) {
  const std::string_view words[] = {"The ",  "quick ", "brown ",   "fox ",     "jumps ", "over ",
                                    "THE ",  "lazy ",  "dog.\r\n", "Another ", "line ",  "with ",
                                    "what ", "they ",  "had, ",    "and "};
  Bytes out;
  std::uint32_t seed = 1;
  while (out.size() < n) {
    seed = seed * 1103515245u + 12345u;
    const auto w = words[(seed >> 16) % 16];
    out.insert(out.end(), w.begin(), w.end());
  }
  out.resize(n);
  return out;
}

using Pieces = std::vector<std::pair<std::uint8_t, std::size_t>>;

// Appends one block to `stream` by hand: a sub-block of each given type over consecutive pieces
// of `data`, from its start.
void WriteBlock(Bytes& stream, SubBlockEncoder& subBlocks, const Bytes& data,
                const Pieces& pieces) {
  std::size_t length = 0;
  for (const auto& piece : pieces) length += piece.second;
  RangeEncoder encoder(stream);
  encoder.start();
  encoder.WriteField(static_cast<std::uint32_t>(length & 0x3FFF), 14);  // finalLength, low
  encoder.WriteField(static_cast<std::uint32_t>(length >> 14), 10);     // finalLength, high
  encoder.WriteField(0, 1);                                             // no repeats
  std::size_t at = 0;
  for (const auto& [type, n] : pieces) {
    const auto prepared =
        subBlocks.prepare(type, std::span<const std::uint8_t>(data).subspan(at, n));
    EXPECT_TRUE(prepared.has_value()) << "type " << int(type);
    subBlocks.encode(encoder, *prepared, n);
    at += n;
  }
  encoder.finish();
}

Bytes HandMadeBlock(const Bytes& data, const Pieces& pieces, std::uint8_t method) {
  Bytes stream;
  SubBlockEncoder subBlocks(MethodTable[method]);
  WriteBlock(stream, subBlocks, data, pieces);
  return stream;
}

TEST(BlockFrame, EverySubBlockTypeRoundTripsInOneBlock) {
  Bytes data = EnglishText(3000);
  const Bytes noise = Noise(2000, 5);
  data.insert(data.end(), noise.begin(), noise.end());
  Pieces pieces;
  std::size_t total = 0;
  // Every type from 0x00 to 0xFF over small pieces (x86 needs none beyond its own tail).
  for (unsigned type = 0; type < 256; ++type) {
    const std::size_t n = 7 + type % 13;
    if (total + n > data.size()) break;
    pieces.emplace_back(static_cast<std::uint8_t>(type), n);
    total += n;
  }
  data.resize(total);
  EXPECT_EQ(pieces.size(), 256u);
  const Bytes stream = HandMadeBlock(data, pieces, 2);
  std::size_t consumed = 0;
  EXPECT_EQ(DecodeEntry(stream, 2, data.size(), nullptr, &consumed), data);
  EXPECT_EQ(consumed, stream.size());
}

TEST(BlockFrame, CoderStatesAndRunningTotalCarryAcrossBlocks) {
  // Three blocks of x86, order-0 and predicted-byte sub-blocks: the running total that the x86
  // filter subtracts, and the two coders' statistics, go on from block to block.
  Bytes code;
  for (int i = 0; i < 3000; ++i)
    code.insert(code.end(), {0xE8, 0x10, 0x20, 0x00, 0x00, 0x90, 0x90});
  const Pieces pieces = {{0x20, 5000}, {0x41, 4000}, {0x60, 3000}, {0x20, 4000}, {0x52, 5000}};
  Bytes stream;
  SubBlockEncoder subBlocks(MethodTable[1]);
  Bytes all;
  for (int block = 0; block < 3; ++block) {
    WriteBlock(stream, subBlocks, code, pieces);
    all.insert(all.end(), code.begin(), code.begin() + 21000);
  }
  EXPECT_EQ(subBlocks.runningTotal(), 63000u);
  std::size_t blocks = 0;
  EXPECT_EQ(DecodeEntry(stream, 1, all.size(), &blocks), all);
  EXPECT_EQ(blocks, 3u);
}

TEST(BlockFrame, EntriesOfEveryMethodRoundTrip) {
#ifdef VD_SANITIZED_BUILD
  const Bytes text = EnglishText(12000);
#else
  const Bytes text = EnglishText(50000);
#endif
  for (std::uint8_t method = 1; method <= 6; ++method) {
    const Bytes stream = EncodeEntryStream(text, method);
    EXPECT_LT(stream.size(), text.size() / 3) << "method " << int(method);
    EXPECT_EQ(DecodeEntry(stream, method, text.size()), text) << "method " << int(method);
  }
}

TEST(BlockFrame, LargeEntriesSpanSeveralBlocks) {
#ifdef VD_SANITIZED_BUILD
  const std::size_t size = 4 * 1024 * 1024 + 5000;
#else
  const std::size_t size = 9 * 1024 * 1024;
#endif
  Bytes data = EnglishText(size);
  std::size_t blocks = 0;
  const Bytes stream = EncodeEntryStream(data, 1);
  EXPECT_EQ(DecodeEntry(stream, 1, data.size(), &blocks), data);
  EXPECT_GE(blocks, 2u);
}

TEST(BlockFrame, LongRepeatsShareOneLargeBlock) {
  // Noise repeated: every block stores one copy before its repeat table can find it, so where
  // repeats pay, an entry longer than the usual block goes into one block of up to 16 MiB.
  const Bytes piece = Noise(256 * 1024, 11);
  Bytes data;
  for (int i = 0; i < 20; ++i) data.insert(data.end(), piece.begin(), piece.end());
  std::size_t blocks = 0;
  const Bytes stream = EncodeEntryStream(data, 1);
  EXPECT_EQ(DecodeEntry(stream, 1, data.size(), &blocks), data);
  EXPECT_EQ(blocks, 1u);
  EXPECT_LT(stream.size(), piece.size() * 11 / 10);
}

TEST(BlockFrame, GroupBlockAndEmptyData) {
  EXPECT_TRUE(EncodeEntryStream({}, 3).empty());
  const Bytes empty = EncodeGroupBlock({}, 3);
  EXPECT_TRUE(DecodeEntry(empty, 3, 0).empty());
  MemoryByteSource source(empty);
  BlockDecoder decoder;
  decoder.begin(source, 3);
  EXPECT_TRUE(decoder.decodeBlock().empty());
  EXPECT_EQ(source.consumed(), empty.size());
  const Bytes data = Noise(30000, 3);
  EXPECT_EQ(DecodeEntry(EncodeGroupBlock(data, 4), 4, data.size()), data);
}

TEST(BlockFrame, RepeatsAndX86AcrossSubBlocks) {
  // x86-like code repeated: the repeat transform and the x86 transform together, with the running
  // total counting coded bytes across many sub-blocks.
  Bytes code;
  std::uint32_t seed = 9;
#ifdef VD_SANITIZED_BUILD
  const std::size_t size = 70000;
#else
  const std::size_t size = 300000;
#endif
  while (code.size() < size) {
    seed = seed * 1664525u + 1013904223u;
    const std::uint32_t target = (seed >> 8) & 0xFFF;
    code.insert(code.end(),
                {0xE8, static_cast<std::uint8_t>(target), static_cast<std::uint8_t>(target >> 8), 0,
                 0, 0x8B, 0x45, static_cast<std::uint8_t>(seed >> 24), 0x50, 0x89, 0xC3});
  }
  Bytes twice = code;
  twice.insert(twice.end(), code.begin(), code.end());
  for (std::uint8_t method : {1, 6}) {
    const Bytes stream = EncodeEntryStream(twice, method);
    EXPECT_EQ(DecodeEntry(stream, method, twice.size()), twice);
    EXPECT_LT(stream.size(), code.size() / 2);
  }
}

TEST(BlockFrame, RefusesMalformedBlocks) {
  Bytes stream = EncodeGroupBlock(EnglishText(1000), 2);
  {
    MemoryByteSource source(stream);
    BlockDecoder decoder;
    EXPECT_THROW(decoder.begin(source, 0), FatalError);
    EXPECT_THROW(decoder.begin(source, 7), FatalError);
  }
  // A block that says 10 bytes but whose sub-block brings 20.
  Bytes bad;
  RangeEncoder encoder(bad);
  SubBlockEncoder subBlocks(MethodTable[2]);
  encoder.start();
  encoder.WriteField(10, 14);
  encoder.WriteField(0, 10);
  encoder.WriteField(0, 1);
  const Bytes twenty = EnglishText(20);
  subBlocks.encode(encoder, *subBlocks.prepare(0x00, twenty), twenty.size());
  encoder.finish();
  MemoryByteSource source(bad);
  BlockDecoder decoder;
  decoder.begin(source, 2);
  EXPECT_THROW(decoder.decodeBlock(), FatalError);
  // A block cut short ends with "Unexpected end of file!".
  stream.resize(stream.size() - 5);
  MemoryByteSource cut(stream);
  decoder.begin(cut, 2);
  try {
    decoder.decodeBlock();
    ADD_FAILURE() << "a truncated block decoded";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.code(), FatalCode::UnexpectedEof);
  }
}

TEST(BlockFrame, DamagedStreamsDecodeOrAreRefusedWithinBounds) {
  // A block with every sub-block type, damaged one byte at a time behind its length fields: each
  // must decode to something or end in a fatal error, never step outside a buffer (the sanitizer
  // build watches that).
  Bytes data = EnglishText(3000);
  Pieces pieces;
  std::size_t total = 0;
  for (unsigned type = 0; type < 256; type += 3) {
    pieces.emplace_back(static_cast<std::uint8_t>(type), 9);
    total += 9;
  }
  data.resize(total);
  const Bytes stream = HandMadeBlock(data, pieces, 1);
  std::size_t refused = 0, decoded = 0;
  for (std::size_t at = 10; at < stream.size(); at += stream.size() / 40) {
    Bytes damaged = stream;
    damaged[at] ^= 0x5A;
    MemoryByteSource source(damaged);
    BlockDecoder decoder;
    decoder.begin(source, 1);
    try {
      EXPECT_EQ(decoder.decodeBlock().size(), data.size());
      ++decoded;
    } catch (const FatalError&) {
      ++refused;
    }
  }
  EXPECT_GT(refused + decoded, 30u);
}

TEST(Packer, ChoosesTransformsByContent) {
  const Packer packer(MethodTable[3]);
  const Bytes text = EnglishText(60000);
  EXPECT_EQ(packer.study(text)(ContentClass::AsciiText).blockType >> 4, 0x1);
  Bytes records;
  for (int i = 0; i < 20000; ++i) {
    records.push_back(static_cast<std::uint8_t>(i));
    records.push_back(static_cast<std::uint8_t>(i >> 8));
    records.push_back(static_cast<std::uint8_t>(i * 7));
  }
  const ClassChoice tabular = packer.study(records)(ContentClass::Binary, 3);
  EXPECT_GE(tabular.blockType >> 4, 0x3);
  EXPECT_EQ(tabular.channels, 3u);
}

TEST(Packer, TrialsOnARestartedEncoderMatchAFreshOne) {
  // The trials share one encoder; whatever an earlier trial left in its model or small coders
  // must not change the size of the next.
  const Packer packer(MethodTable[3]);
  Bytes records;
  for (int i = 0; i < 8000; ++i) {
    records.push_back(static_cast<std::uint8_t>(i));
    records.push_back(static_cast<std::uint8_t>(i >> 8));
    records.push_back(static_cast<std::uint8_t>(i * 7));
  }
  const Bytes other = Noise(30000, 9);
  SubBlockEncoder shared(MethodTable[3]);
  for (const ClassChoice& choice : packer.candidates(ContentClass::Binary, 3)) {
    SubBlockEncoder fresh(MethodTable[3]);
    const std::size_t alone = packer.trialSize(fresh, choice, records);
    packer.trialSize(shared, choice, other);
    EXPECT_EQ(packer.trialSize(shared, choice, records), alone)
        << "type 0x" << std::hex << unsigned{choice.blockType};
  }
}

TEST(Packer, RecordLengthProbe) {
  const auto repeated = [](std::initializer_list<int> record, std::size_t length) {
    Bytes out;
    while (out.size() < length)
      for (int b : record) out.push_back(static_cast<std::uint8_t>(b));
    out.resize(length);
    return out;
  };
  // Bytes 255 apart are far apart: the wrap of a byte does not make them neighbours.
  EXPECT_EQ(ProbeRecordSize(repeated({0, 255}, 4096)), 2u);
  EXPECT_EQ(ProbeRecordSize(repeated({1, 254, 128}, 4096)), 3u);
  EXPECT_EQ(ProbeRecordSize(Noise(4096, 3)), 1u);
  Bytes ramp;  // 12-byte records whose fields drift slowly
  for (int i = 0; i < 400; ++i)
    for (int f = 0; f < 12; ++f) ramp.push_back(static_cast<std::uint8_t>(f * 40 + i / 8));
  EXPECT_EQ(ProbeRecordSize(ramp), 12u);
}

TEST(Packer, ClassesMixedContentWindowByWindow) {
  // Text, then binary records, then text again: three stretches, each coded with its own type.
  Bytes data = EnglishText(70000);
  data.resize(65536);
  const Bytes noise = Noise(65536 * 2, 4);
  data.insert(data.end(), noise.begin(), noise.end());
  const Bytes more = EnglishText(65536);
  data.insert(data.end(), more.begin(), more.end());
  const auto segments = ClassifyContent(data);
  ASSERT_EQ(segments.size(), 3u);
  EXPECT_EQ(segments[0].contentClass, ContentClass::AsciiText);
  EXPECT_EQ(segments[1].contentClass, ContentClass::Binary);
  EXPECT_EQ(segments[1].length, 65536u * 2);
  EXPECT_EQ(segments[1].channels, 1u);
  EXPECT_EQ(segments[2].contentClass, ContentClass::AsciiText);
  const Bytes stream = EncodeGroupBlock(data, 2);
  EXPECT_EQ(DecodeEntry(stream, 2, data.size()), data);
}

}  // namespace
}  // namespace vd::test
