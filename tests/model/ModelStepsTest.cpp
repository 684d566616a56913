// The model's individual steps on hand-made states and streams.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "ModelAccess.h"
#include "archive/model/ContextModel.h"
#include "archive/model/RangeDecoder.h"
#include "archive/model/RangeEncoder.h"
#include "common/ByteSource.h"
#include "common/FatalError.h"

namespace vd {
namespace {

using Bytes = std::vector<std::uint8_t>;
using model::kNone;
using model::kUnitBytes;
using Ref = model::Ref;

// Decodes `n` bytes from `stream` with the model as it stands.
std::size_t decodeFrom(ContextModel& m, const Bytes& stream, std::uint8_t* out, std::size_t n) {
  MemoryByteSource source(stream);
  RangeDecoder decoder;
  decoder.start(source);
  return m.decodeRun(decoder, out, n);
}

const Bytes kZeros(16, 0);

TEST(ModelStart, FreshModelState) {
  for (int order : {3, 14}) {
    ContextModel m;
    m.start(order, 1, false);
    ContextModelTestAccess a{m};
    const Ref root = a.topContext();
    EXPECT_EQ(root, a.pool().heapSize - kUnitBytes);
    EXPECT_EQ(a.suffix(root), kNone);
    EXPECT_EQ(a.lastSlot(root), 255);
    EXPECT_EQ(a.freqTotal(root), 257u);
    EXPECT_EQ(a.slots(root), a.pool().unitsBase);
    EXPECT_EQ(a.pool().usedBytes(), 12u + 1536u);
    EXPECT_EQ(a.depthDeficit(), order);
    EXPECT_EQ(a.runLength(), -std::min(order, 12) - 1);
    EXPECT_EQ(a.singleProb()[0][1], 12385);
    EXPECT_EQ(a.estimators()[23][7].sum, 4120);
    for (unsigned i = 0; i < 256; ++i) {
      const Ref s = a.slotAt(a.slots(root), i);
      ASSERT_EQ(a.symbol(s), i);
      ASSERT_EQ(a.freq(s), 1);
      ASSERT_EQ(a.successor(s), kNone);
    }
  }
}

TEST(ModelStart, RefusesWhatNoMethodAsks) {
  ContextModel m;
  EXPECT_THROW(m.start(1, 5, false), std::invalid_argument);
  EXPECT_THROW(m.start(15, 5, false), std::invalid_argument);
  EXPECT_THROW(m.start(3, 0, false), std::invalid_argument);
  EXPECT_FALSE(m.isStarted());
}

TEST(ModelStart, PoolThatCannotBeHadIsAMemoryError) {
  ContextModel m(12u << 20);
  m.start(MethodTable[2]);  // 12 MiB fits
  try {
    m.start(MethodTable[3]);  // 25 MiB does not
    ADD_FAILURE() << "no error";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.code(), FatalCode::MemoryAllocation);
    EXPECT_TRUE(e.deleteArchive());
  }
  EXPECT_FALSE(m.isStarted());
  EXPECT_EQ(m.poolBytes(), 0u);
}

// The first byte after a reset: a count of 0 in the order-0 context is byte 0x00; learning it
// ties its slot to the history and stays in the order-0 context.
TEST(ModelDecode, FirstByteAfterReset) {
  ContextModel m;
  m.start(4, 1, false);
  ContextModelTestAccess a{m};
  std::uint8_t out = 0xAA;
  ASSERT_EQ(decodeFrom(m, kZeros, &out, 1), 1u);
  EXPECT_EQ(out, 0x00);
  const Ref root = a.root();
  const Ref slot0 = a.slots(root);
  EXPECT_EQ(a.symbol(slot0), 0);
  EXPECT_EQ(a.freq(slot0), 5);
  EXPECT_EQ(a.freqTotal(root), 261u);
  EXPECT_EQ(a.lastHit(), 0);  // 2 * 1 < 257
  EXPECT_EQ(a.pool().textTop, 1u);
  EXPECT_EQ(a.successor(slot0), 1u);  // a text position: right after the byte in the history
  EXPECT_EQ(a.depthDeficit(), 4);
  EXPECT_EQ(a.topContext(), root);
}

// A count of 256 lies in the order-0 context's escape: no writer codes that; decoding stops there.
TEST(ModelDecode, EscapeOutOfOrderZeroEndsTheRun) {
  ContextModel m;
  m.start(4, 1, false);
  ContextModelTestAccess a{m};
  const Ref root = a.topContext();
  // 256 * (0xFFFFFFFF / 257) = 0xFF00FF00.
  const Bytes stream = {0xFF, 0x00, 0xFF, 0x00, 0, 0, 0, 0};
  std::uint8_t out[3] = {0xAA, 0xAA, 0xAA};
  EXPECT_EQ(decodeFrom(m, stream, out, 3), 0u);
  EXPECT_EQ(out[0], 0xAA);
  EXPECT_EQ(a.depthDeficit(), 5);
  EXPECT_EQ(a.topContext(), root);
}

TEST(ModelDecode, FirstSlotHalvesOnlyPastTheLimit) {
  struct Row {
    std::uint8_t startFreq, freqAfter;
    unsigned totalAfter;
    bool halved;
  };
  // 121 + 4 = 125 > 124: the slot gets 4 more, then every count is halved rounding up (the
  // model is below full depth); the escape count 1 stays 1. 120 + 4 = 124 is left alone.
  for (const Row& row : {Row{121, 65, 65 + 255 + 1, true}, Row{120, 124, 257 + 119 + 4, false}}) {
    ContextModel m;
    m.start(3, 1, false);
    ContextModelTestAccess a{m};
    const Ref root = a.topContext();
    a.freq(a.slots(root)) = row.startFreq;
    a.setFreqTotal(root, 256 + row.startFreq);
    std::uint8_t out = 0xAA;
    ASSERT_EQ(decodeFrom(m, kZeros, &out, 1), 1u);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(a.freq(a.slots(root)), row.freqAfter);
    EXPECT_EQ(a.freqTotal(root), row.totalAfter);
    EXPECT_EQ((a.flags(root) & 0x04) != 0, row.halved);
    EXPECT_EQ(a.lastSlot(root), 255);
  }
}

// After an escape, a shorter context offers as many symbols as it holds beyond the escaped one's
// count, in slot order. A sound model excludes exactly that many; here the escaped context's
// symbols are missing from the shorter one, so 'e' and 'f' are left out and 'e' goes on to the
// order-0 context. Writer and reader must agree on that (the reader finds the symbol by its
// position, the writer by comparing symbols). A symbol found in the shorter context gains 4
// there and 2 in the order-0 context below it; one found in the order-0 context gains 4 there.
TEST(ModelDecode, ExclusionOffersOnlyAsManySymbolsAsTheEscapeLeaves) {
  struct Row {
    std::uint8_t sym;
    std::uint8_t freqInShorter, freqInRoot;
  };
  const auto firstSlotOf = [](ContextModelTestAccess& a, Ref ctx, std::uint8_t sym) {
    for (unsigned k = 0; k <= a.lastSlot(ctx); ++k)
      if (a.symbol(a.slotAt(a.slots(ctx), k)) == sym) return a.slotAt(a.slots(ctx), k);
    return kNone;
  };
  for (const Row& row : {Row{'c', 12, 3}, Row{'d', 10, 3}, Row{'e', 4, 5}, Row{'f', 2, 5}}) {
    ContextModel writer, reader;
    Bytes coded;
    for (ContextModel* m : {&writer, &reader}) {
      m->start(4, 1, false);
      ContextModelTestAccess a{*m};
      const std::uint8_t shorterSyms[] = {'c', 'd', 'e', 'f'}, shorterFreqs[] = {8, 6, 4, 2};
      const std::uint8_t longerSyms[] = {'a', 'b'}, longerFreqs[] = {5, 5};
      const Ref shorter = a.makeMulti(a.root(), shorterSyms, shorterFreqs, 4, 3);
      a.topContext() = a.makeMulti(shorter, longerSyms, longerFreqs, 2, 2);
      a.depthDeficit() = 2;
    }
    ContextModelTestAccess w{writer}, r{reader};
    const Ref shorter = w.suffix(w.topContext());
    RangeEncoder encoder(coded);
    encoder.start();
    writer.encodeRun(encoder, &row.sym, 1);
    encoder.finish();
    std::uint8_t out = 0;
    ASSERT_EQ(decodeFrom(reader, coded, &out, 1), 1u);
    EXPECT_EQ(out, row.sym);
    for (ContextModelTestAccess* a : {&w, &r}) {
      const Ref inShorter = firstSlotOf(*a, shorter, row.sym);
      const Ref inRoot = firstSlotOf(*a, a->root(), row.sym);
      ASSERT_NE(inShorter, kNone);
      ASSERT_NE(inRoot, kNone);
      EXPECT_EQ(a->freq(inShorter), row.freqInShorter) << row.sym;
      EXPECT_EQ(a->freq(inRoot), row.freqInRoot) << row.sym;
    }
  }
}

TEST(ModelHalving, FullDepthDropsRareSymbolsAndMayLeaveOne) {
  struct Row {
    int depthDeficit;
    unsigned lastSlotAfter;
    unsigned firstFreqAfter;
  };
  for (const Row& row : {Row{0, 0, 26}, Row{1, 2, 65}}) {
    ContextModel m;
    m.start(6, 1, false);
    ContextModelTestAccess a{m};
    const std::uint8_t syms[] = {'x', 'a', 'b'};
    const std::uint8_t freqs[] = {125, 1, 1};
    const Ref ctx = a.makeMulti(a.root(), syms, freqs, 3, 3);
    a.flags(ctx) = 0x14;
    a.depthDeficit() = row.depthDeficit;
    a.foundSlot() = a.slots(ctx);
    const Ref oldSlots = a.slots(ctx);
    a.halveFrequencies(ctx);
    EXPECT_EQ(a.lastSlot(ctx), row.lastSlotAfter);
    if (row.lastSlotAfter == 0) {
      // Escape 5 (3 + the two dropped slots): min(41, (2 * 64 + 5 - 1) / 5) = 26.
      const Ref only = a.onlySlot(ctx);
      EXPECT_EQ(a.symbol(only), 'x');
      EXPECT_EQ(a.freq(only), row.firstFreqAfter);
      EXPECT_EQ(a.flags(ctx), 0x18);
      EXPECT_EQ(a.foundSlot(), only);
      EXPECT_EQ(a.pool().freeLists[1].first, oldSlots);
    } else {
      // Nothing drops below 1; escape 3 - 1 - 1 = 1... plus the 4 given first: 65 + 1 + 1 + 2.
      const Ref s = a.slots(ctx);
      EXPECT_EQ(a.freq(s), row.firstFreqAfter);
      EXPECT_EQ(a.freq(a.slotAt(s, 1)), 1);
      EXPECT_EQ(a.freq(a.slotAt(s, 2)), 1);
      EXPECT_EQ(a.freqTotal(ctx), 65u + 1 + 1 + 2);
      EXPECT_EQ(a.flags(ctx), 0x14 | 0x04);
    }
  }
}

TEST(ModelHalving, FoundSlotLeadsAndTheRestStaySorted) {
  ContextModel m;
  m.start(6, 1, false);
  ContextModelTestAccess a{m};
  const std::uint8_t syms[] = {'a', 'b', 'c', 'd'};
  const std::uint8_t freqs[] = {3, 9, 125, 6};
  const Ref ctx = a.makeMulti(a.root(), syms, freqs, 4, 2);
  a.depthDeficit() = 1;
  a.foundSlot() = a.slotAt(a.slots(ctx), 2);
  a.halveFrequencies(ctx);
  const Ref s = a.slots(ctx);
  const std::uint8_t wantSyms[] = {'c', 'b', 'd', 'a'};
  const std::uint8_t wantFreqs[] = {65, 5, 3, 2};
  for (unsigned k = 0; k < 4; ++k) {
    EXPECT_EQ(a.symbol(a.slotAt(s, k)), wantSyms[k]) << k;
    EXPECT_EQ(a.freq(a.slotAt(s, k)), wantFreqs[k]) << k;
  }
  EXPECT_EQ(a.foundSlot(), s);
}

// A one-symbol context's frequency stops at 196 while its probability entry still adapts; the
// sign of runLength picks the half of the row.
TEST(ModelDecode, OneSymbolContextLimitsAndRunLengthHalf) {
  struct Row {
    int runLength;
    unsigned column;  // suffixSizeClass[255] = 6, no last hit, no flags, + 32 when negative
  };
  for (const Row& row : {Row{-1, 38}, Row{0, 6}}) {
    ContextModel m;
    m.start(5, 1, false);
    ContextModelTestAccess a{m};
    const Ref ctx = a.makeSingle(a.root(), 'q', 196, kNone);
    a.topContext() = ctx;
    a.depthDeficit() = 1;
    a.runLength() = row.runLength;
    const auto before = a.singleProb();
    const std::uint16_t p = before[24][row.column];
    std::uint8_t out = 0;
    ASSERT_EQ(decodeFrom(m, kZeros, &out, 1), 1u);
    EXPECT_EQ(out, 'q');
    EXPECT_EQ(a.freq(a.onlySlot(ctx)), 196);
    EXPECT_EQ(a.singleProb()[24][row.column], p + 128 - ((p + 32) >> 7));
    auto after = a.singleProb();
    after[24][row.column] = p;
    EXPECT_EQ(after, before) << "only the entry used may change";
    EXPECT_EQ(a.runLength(), row.runLength + 1);
    EXPECT_EQ(a.lastHit(), 1);
  }
}

TEST(ModelLearn, OneSymbolContextGainingASecondSymbol) {
  struct Row {
    std::uint8_t freq, doubled;
  };
  for (const Row& row : {Row{29, 58}, Row{30, 120}, Row{1, 2}}) {
    ContextModel m;
    m.start(5, 1, false);
    ContextModelTestAccess a{m};
    const Ref ctx = a.makeSingle(a.root(), 'q', row.freq, kNone);
    a.topContext() = ctx;
    a.depthDeficit() = 1;
    Bytes coded;
    RangeEncoder encoder(coded);
    encoder.start();
    const std::uint8_t r = 'r';
    m.encodeRun(encoder, &r, 1);
    ASSERT_EQ(a.lastSlot(ctx), 1);
    const Ref s = a.slots(ctx);
    EXPECT_EQ(a.symbol(s), 'q');
    EXPECT_EQ(a.freq(s), row.doubled);
    EXPECT_EQ(a.symbol(a.slotAt(s, 1)), 'r');
    EXPECT_EQ(a.flags(ctx), 0x08);
  }
}

// "aba": the second 'a' is found in the order-0 context with a history successor, so its order-1
// context is built holding 'b', the byte that followed it the first time.
TEST(ModelLearn, SecondOccurrenceBuildsTheLongerContext) {
  ContextModel m;
  m.start(3, 1, false);
  ContextModelTestAccess a{m};
  Bytes coded;
  RangeEncoder encoder(coded);
  encoder.start();
  const Bytes text = {'a', 'b', 'a'};
  m.encodeRun(encoder, text.data(), text.size());
  const Ref root = a.root();
  Ref slotA = kNone;
  for (unsigned k = 0; k < 256; ++k)
    if (a.symbol(a.slotAt(a.slots(root), k)) == 'a') slotA = a.slotAt(a.slots(root), k);
  ASSERT_NE(slotA, kNone);
  const Ref ctx = a.successor(slotA);
  ASSERT_TRUE(a.isNode(ctx));
  EXPECT_EQ(a.topContext(), ctx);
  EXPECT_EQ(a.suffix(ctx), root);
  EXPECT_EQ(a.lastSlot(ctx), 0);
  EXPECT_EQ(a.flags(ctx), 0x18);
  const Ref only = a.onlySlot(ctx);
  EXPECT_EQ(a.symbol(only), 'b');
  EXPECT_EQ(a.successor(only), 2u);
  // 'b' has 5 of the order-0 total 269: cf = 4, s0 = 269 - 255 - 4 = 10, 2cf <= s0 < 5cf.
  EXPECT_EQ(a.freq(only), 2);
  EXPECT_EQ(a.depthDeficit(), 2);
}

TEST(ModelRecovery, PrunesFromHalfFullRestartsBelow) {
  struct Row {
    std::uint32_t belowHalf;
    std::uint64_t restarts, prunes;
  };
  for (const Row& row : {Row{0, 0, 1}, Row{1, 1, 0}}) {
    ContextModel m;
    m.start(14, 1, true);
    ContextModelTestAccess a{m};
    model::UnitPool& pool = a.pool();
    pool.gapLow += (pool.heapSize >> 1) - pool.usedBytes() - row.belowHalf;
    ASSERT_EQ(pool.usedBytes(), (pool.heapSize >> 1) - row.belowHalf);
    a.depthDeficit() = 3;
    a.recoverFromFullPool(a.topContext(), a.topContext());
    EXPECT_EQ(m.restartCount(), row.restarts);
    EXPECT_EQ(m.pruneCount(), row.prunes);
    EXPECT_EQ(a.depthDeficit(), 14);
    EXPECT_EQ(a.topContext(), a.root());
    EXPECT_EQ(pool.textTop, 0u);
    EXPECT_EQ(pool.mergeCountdown, 0);
  }
}

TEST(ModelRecovery, PruningKeepsSuccessorlessOneSymbolContextsOnlyUpToOrderNine) {
  struct Row {
    int order;
    bool kept;
  };
  for (const Row& row : {Row{10, false}, Row{9, true}}) {
    ContextModel m;
    m.start(14, 1, true);
    ContextModelTestAccess a{m};
    const Ref outer = a.makeSingle(a.root(), 'a', 3, kNone);
    const Ref inner = a.makeSingle(outer, 'b', 2, 5);  // its successor lies in the history
    a.setSuccessor(a.onlySlot(outer), inner);
    const Ref result = a.pruneTree(outer, row.order);
    EXPECT_EQ(result, row.kept ? outer : kNone);
    if (row.kept) {
      EXPECT_EQ(a.successor(a.onlySlot(outer)), kNone);
    }
    EXPECT_EQ(a.pool().freeLists[0].blockCount, row.kept ? 1u : 2u);
  }
}

// Streams that no writer made: decoding must end normally or with a fatal error, never touch
// memory outside the pool (the sanitizer build checks that), and never hang.
TEST(ModelDamage, GarbageAndFlippedStreamsStayInBounds) {
  std::mt19937 rng(99);
#ifdef VD_SANITIZED_BUILD
  const std::size_t plain = 20000;
#else
  const std::size_t plain = 100000;
#endif
  // Words drawn at random: varied enough that the coded stream is long and every part of the
  // model gets exercised by what the damage makes of it.
  const char* const words[] = {"the ", "cat ", "sat ", "on ", "mat, ", "and ", "Dog. ", "\n"};
  Bytes text;
  while (text.size() < plain) {
    const char* w = words[rng() % 8];
    while (*w) text.push_back(static_cast<std::uint8_t>(*w++));
  }
  for (unsigned method = 1; method <= 6; ++method) {
    const MethodParameters& row = MethodTable[method];
    Bytes coded;
    {
      RangeEncoder encoder(coded);
      ContextModel m;
      m.start(row);
      encoder.start();
      m.encodeRun(encoder, text.data(), text.size());
      encoder.finish();
    }
    for (int trial = 0; trial < 4; ++trial) {
      Bytes damaged = coded;
      if (trial == 0) {
        damaged.resize(plain * 2);
        for (auto& b : damaged) b = static_cast<std::uint8_t>(rng());
      } else {
        for (int flips = 0; flips < trial * 3; ++flips)
          damaged[rng() % damaged.size()] ^= static_cast<std::uint8_t>(1 + rng() % 255);
      }
      damaged.resize(damaged.size() + 64, 0x5A);
      ContextModel m;
      m.start(row.order, 2, row.cutOffWhenFull);
      Bytes out(text.size());
      try {
        std::size_t done = 0;
        // Several runs, as sub-blocks come; a run cut short by an escape out of the shortest
        // context is followed by the next one.
        MemoryByteSource source(damaged);
        RangeDecoder decoder;
        decoder.start(source);
        for (std::size_t at = 0; at < out.size(); at += 7000)
          done +=
              m.decodeRun(decoder, out.data() + at, std::min<std::size_t>(7000, out.size() - at));
        EXPECT_LE(done, out.size());
      } catch (const FatalError& e) {
        EXPECT_TRUE(e.code() == FatalCode::UnexpectedEof || e.code() == FatalCode::IoError);
      }
    }
  }
}

}  // namespace
}  // namespace vd
