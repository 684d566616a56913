// The writer's and the reader's models must stay in step on every kind of data, across sub-blocks
// and blocks, and through restarts and prunings of a full pool.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "archive/model/ContextModel.h"
#include "archive/model/MethodTable.h"
#include "archive/model/RangeDecoder.h"
#include "archive/model/RangeEncoder.h"
#include "common/ByteSource.h"

namespace vd {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes englishLike(std::size_t n, unsigned seed) {
  static const char* const words[] = {
      "the",   "of",     "and",       "to",      "in",     "a",        "is",    "that",
      "for",   "it",     "as",        "was",     "with",   "be",       "by",    "on",
      "not",   "he",     "this",      "are",     "or",     "his",      "from",  "at",
      "which", "but",    "have",      "an",      "had",    "they",     "you",   "were",
      "town",  "number", "directory", "street",  "office", "district", "phone", "exchange",
      "north", "river",  "station",   "council", "school", "market",   "road",  "square"};
  std::mt19937 rng(seed);
  Bytes out;
  std::size_t sentence = 0;
  while (out.size() < n) {
    std::string w = words[rng() % std::size(words)];
    if (sentence == 0) w[0] = static_cast<char>(w[0] - 'a' + 'A');
    out.insert(out.end(), w.begin(), w.end());
    if (++sentence > 6 + rng() % 10) {
      out.push_back('.');
      out.push_back(rng() % 5 == 0 ? '\n' : ' ');
      sentence = 0;
    } else {
      out.push_back(rng() % 12 == 0 ? ',' : ' ');
      if (out.back() == ',') out.push_back(' ');
    }
  }
  out.resize(n);
  return out;
}

Bytes randomBytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  Bytes out(n);
  for (auto& b : out) b = static_cast<std::uint8_t>(rng());
  return out;
}

// Instruction-like records: a few opcodes, little-endian offsets, zero padding.
Bytes binaryLike(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  Bytes out;
  while (out.size() < n) {
    const std::uint8_t ops[] = {0x48, 0x89, 0x8B, 0xE8, 0xC3, 0x0F, 0xFF, 0x00};
    out.push_back(ops[rng() % 8]);
    const std::uint32_t v = rng() % (rng() % 4 == 0 ? 0xFFFFFFFF : 4096);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    if (rng() % 6 == 0) out.insert(out.end(), rng() % 16, 0);
  }
  out.resize(n);
  return out;
}

Bytes allByteValuesAndRuns(std::size_t n) {
  Bytes out;
  for (unsigned round = 0; out.size() < n; ++round) {
    for (unsigned v = 0; v < 256; ++v) out.push_back(static_cast<std::uint8_t>(v * 7 + round));
    out.insert(out.end(), 300 + round * 50, static_cast<std::uint8_t>(round));
    for (unsigned v = 256; v-- > 0;) out.push_back(static_cast<std::uint8_t>(v));
  }
  out.resize(n);
  return out;
}

// Random stretches that each occur twice: every second occurrence builds long chains of new
// contexts, which fills even the largest pool after a few hundred kilobytes.
Bytes repeatedStretches(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  Bytes out;
  while (out.size() < n) {
    const Bytes stretch = randomBytes(64 + rng() % 512, static_cast<unsigned>(rng()));
    out.insert(out.end(), stretch.begin(), stretch.end());
    out.insert(out.end(), stretch.begin(), stretch.end());
  }
  out.resize(n);
  return out;
}

struct CodedStream {
  Bytes bytes;
  std::uint64_t restarts = 0, prunes = 0;
};

// Codes `data` as blocks of sub-blocks, each block its own range-coder stream with a length
// field in front of every sub-block, as the block frame lays them out.
CodedStream encodeBlocks(const MethodParameters& method, const Bytes& data, std::size_t blockSize,
                         std::size_t subBlockSize) {
  CodedStream coded;
  RangeEncoder encoder(coded.bytes);
  ContextModel model;
  model.start(method);
  for (std::size_t block = 0; block < data.size(); block += blockSize) {
    const std::size_t blockEnd = std::min(data.size(), block + blockSize);
    encoder.start();
    for (std::size_t sub = block; sub < blockEnd; sub += subBlockSize) {
      const std::size_t length = std::min(blockEnd - sub, subBlockSize);
      encoder.WriteField(static_cast<std::uint32_t>(length & 0x3FFF), 14);
      encoder.WriteField(static_cast<std::uint32_t>(length >> 14), 10);
      model.encodeRun(encoder, data.data() + sub, length);
    }
    encoder.finish();
  }
  coded.restarts = model.restartCount();
  coded.prunes = model.pruneCount();
  return coded;
}

struct DecodedStream {
  Bytes data;
  std::size_t consumed = 0;
  std::uint64_t restarts = 0, prunes = 0;
};

DecodedStream decodeBlocks(const MethodParameters& method, const Bytes& coded, std::size_t size,
                           std::size_t blockSize) {
  DecodedStream out;
  out.data.resize(size);
  MemoryByteSource source(coded);
  RangeDecoder decoder;
  decoder.setSource(source);
  ContextModel model;
  model.start(method);
  for (std::size_t block = 0; block < size; block += blockSize) {
    const std::size_t blockEnd = std::min(size, block + blockSize);
    decoder.start();
    for (std::size_t sub = block; sub < blockEnd;) {
      const std::size_t length = decoder.ReadField(14) + decoder.ReadField(10) * 16384;
      if (length == 0 || sub + length > blockEnd) {
        ADD_FAILURE() << "sub-block length out of step at " << sub;
        return out;
      }
      EXPECT_EQ(model.decodeRun(decoder, out.data.data() + sub, length), length);
      sub += length;
    }
  }
  out.consumed = source.consumed();
  out.restarts = model.restartCount();
  out.prunes = model.pruneCount();
  return out;
}

void expectRoundTrip(const MethodParameters& method, const Bytes& data, std::size_t blockSize,
                     std::size_t subBlockSize, CodedStream* codedOut = nullptr) {
  const CodedStream coded = encodeBlocks(method, data, blockSize, subBlockSize);
  const DecodedStream decoded = decodeBlocks(method, coded.bytes, data.size(), blockSize);
  EXPECT_EQ(decoded.consumed, coded.bytes.size()) << method.name;
  ASSERT_EQ(decoded.data.size(), data.size());
  std::size_t firstDifference = 0;
  while (firstDifference < data.size() && decoded.data[firstDifference] == data[firstDifference])
    ++firstDifference;
  EXPECT_EQ(firstDifference, data.size()) << method.name << ": first wrong byte";
  EXPECT_EQ(decoded.restarts, coded.restarts);
  EXPECT_EQ(decoded.prunes, coded.prunes);
  if (codedOut) *codedOut = coded;
}

struct DataCase {
  const char* name;
  Bytes data;
};

std::vector<DataCase> variedData() {
#ifdef VD_SANITIZED_BUILD
  const std::size_t n = 6000;
#else
  const std::size_t n = 150000;
#endif
  return {{"english", englishLike(n, 1)},
          {"binary", binaryLike(n, 2)},
          {"all-bytes-and-runs", allByteValuesAndRuns(n)},
          {"random", randomBytes(n / 4, 3)},
          {"one-run", Bytes(n / 2, 'x')},
          {"single-byte", Bytes{0x41}}};
}

TEST(ModelRoundTrip, EveryMethodOnVariedData) {
  const auto cases = variedData();
  for (unsigned m = 1; m < MethodTable.size(); ++m) {
    for (const DataCase& c : cases) {
      SCOPED_TRACE(std::string(MethodTable[m].name) + " / " + c.name);
      expectRoundTrip(MethodTable[m], c.data, 1u << 20, 1u << 20);
    }
  }
}

// Many short sub-blocks and blocks: the model's state carries across both, and each block's
// four start bytes follow the previous block's last byte directly.
TEST(ModelRoundTrip, StateCarriesAcrossSubBlocksAndBlocks) {
#ifdef VD_SANITIZED_BUILD
  const std::size_t n = 12000;
#else
  const std::size_t n = 60000;
#endif
  Bytes data = englishLike(n, 5);
  const Bytes tail = binaryLike(n / 3, 6);
  data.insert(data.end(), tail.begin(), tail.end());
  for (unsigned m : {1u, 3u, 6u}) {
    SCOPED_TRACE(MethodTable[m].name);
    expectRoundTrip(MethodTable[m], data, 7000, 333);
    expectRoundTrip(MethodTable[m], data, n / 2, 1);
  }
}

TEST(ModelRoundTrip, CompressesWhatItLearns) {
  const Bytes text = englishLike(100000, 9);
  const CodedStream coded = encodeBlocks(MethodTable[3], text, 1u << 20, 1u << 20);
  // A model that learned nothing would need about a byte per byte.
  EXPECT_LT(coded.bytes.size(), text.size() / 3);
}

// A full pool restarts the model (methods 1 to 5) or prunes it (method 6); both sides must do it
// at the same byte and go on decoding exactly. Small pools recover often on little data.
TEST(ModelRoundTrip, SmallPoolsRecoverInStep) {
  struct Row {
    MethodParameters method;
    std::size_t stretches, text;
    bool prunes;
  };
  const Row rows[] = {{{"restart", 3, 1, false}, 150000, 100000, false},
                      {{"restart, long contexts", 8, 1, false}, 80000, 50000, false},
                      {{"prune", 14, 2, true}, 100000, 100000, true},
                      {{"prune, order 9", 9, 1, true}, 60000, 100000, true}};
  for (const Row& row : rows) {
#ifdef VD_SANITIZED_BUILD
    // One restart and one pruning case keep the sanitized run short.
    if (row.method.order == 8 || row.method.order == 14) continue;
#endif
    SCOPED_TRACE(row.method.name);
    Bytes data = repeatedStretches(row.stretches, 31);
#ifdef VD_SANITIZED_BUILD
    const Bytes text = englishLike(row.text / 5, 32);  // the stretches alone fill the pool
#else
    const Bytes text = englishLike(row.text, 32);
#endif
    data.insert(data.end(), text.begin(), text.end());
    CodedStream coded;
    expectRoundTrip(row.method, data, 1u << 20, 40000, &coded);
    if (row.prunes) {
      EXPECT_GE(coded.prunes, 1u);
    } else {
      EXPECT_GE(coded.restarts, 2u);
      EXPECT_EQ(coded.prunes, 0u);
    }
  }
}

// The same with the methods' own pools.
TEST(ModelRoundTrip, MethodPoolsRestartAndPruneInStep) {
  Bytes restartData = repeatedStretches(800000, 21);
  const Bytes text = englishLike(300000, 22);
  restartData.insert(restartData.end(), text.begin(), text.end());
  CodedStream coded;
  expectRoundTrip(MethodTable[1], restartData, 1u << 20, 100000, &coded);
  EXPECT_GE(coded.restarts, 2u);
  EXPECT_EQ(coded.prunes, 0u);

  Bytes pruneData = repeatedStretches(1000000, 23);
  const Bytes more = englishLike(300000, 24);
  pruneData.insert(pruneData.end(), more.begin(), more.end());
  expectRoundTrip(MethodTable[6], pruneData, 1u << 20, 300000, &coded);
  EXPECT_GE(coded.prunes, 1u);
}

}  // namespace
}  // namespace vd
