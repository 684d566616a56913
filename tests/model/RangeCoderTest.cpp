#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "archive/model/RangeDecoder.h"
#include "archive/model/RangeEncoder.h"
#include "common/ByteSource.h"
#include "common/FatalError.h"

namespace vd {
namespace {

using Bytes = std::vector<std::uint8_t>;

FatalCode fatalCodeOf(auto&& action) {
  try {
    action();
  } catch (const FatalError& e) {
    return e.code();
  }
  ADD_FAILURE() << "no fatal error";
  return FatalCode::IncorrectRequest;
}

TEST(RangeDecoder, StartTakesFourBytesMostSignificantFirst) {
  const Bytes stream = {0x12, 0x34, 0x56, 0x78};
  MemoryByteSource source(stream);
  RangeDecoder decoder;
  decoder.start(source);
  EXPECT_EQ(decoder.code, 0x12345678u);
  EXPECT_EQ(decoder.low, 0u);
  EXPECT_EQ(decoder.range, 0xFFFFFFFFu);
  EXPECT_EQ(source.consumed(), 4u);
}

TEST(RangeDecoder, StartOnShortStreamIsUnexpectedEnd) {
  const Bytes stream = {0x12, 0x34, 0x56};
  MemoryByteSource source(stream);
  RangeDecoder decoder;
  EXPECT_EQ(fatalCodeOf([&] { decoder.start(source); }), FatalCode::UnexpectedEof);
}

// 0xAB * 0xFFFFFF = 0xAAFFFF55: after one 8-bit field the interval [0xAAFFFF55, 0xABFFFF54)
// still straddles a top-byte boundary and is wide, so nothing more is read.
TEST(RangeDecoder, FieldFromHandComputedStream) {
  const Bytes stream = {0xAA, 0xFF, 0xFF, 0x55};
  MemoryByteSource source(stream);
  RangeDecoder decoder;
  decoder.start(source);
  EXPECT_EQ(decoder.ReadField(8), 0xABu);
  EXPECT_EQ(decoder.low, 0xAAFFFF55u);
  EXPECT_EQ(decoder.range, 0x00FFFFFFu);
  EXPECT_EQ(source.consumed(), 4u);
}

// A zero field on a four-byte stream settles the top byte, so normalize needs a fifth byte even
// though no further event would look at it.
TEST(RangeDecoder, EndOfInputInsideNormalizeIsFatal) {
  const Bytes stream = {0x00, 0x00, 0x00, 0x00};
  MemoryByteSource source(stream);
  RangeDecoder decoder;
  decoder.start(source);
  EXPECT_EQ(fatalCodeOf([&] { decoder.ReadField(8); }), FatalCode::UnexpectedEof);
}

TEST(RangeDecoder, NarrowStraddlingIntervalIsCutAtNextMultiple) {
  const Bytes stream = {0x00, 0x00, 0x00, 0x00, 0x9C, 0x42};
  MemoryByteSource source(stream);
  RangeDecoder decoder;
  decoder.start(source);
  decoder.low = 0x12FFFF00u;
  decoder.code = 0x12FFFF80u;
  decoder.range = 0x4000u;  // below 2^15, and low + range crosses 0x13000000
  decoder.normalize();
  // Cut to 0x100 so the interval ends exactly at 0x13000000, then one byte in; the shifted
  // interval ends at 2^32 (low + range wraps to 0), which is an ordinary state.
  EXPECT_EQ(decoder.low, 0xFFFF0000u);
  EXPECT_EQ(decoder.range, 0x10000u);
  EXPECT_EQ(decoder.low + decoder.range, 0u);
  EXPECT_EQ(decoder.code, 0xFFFF809Cu);
  EXPECT_EQ(source.consumed(), 5u);
}

TEST(RangeDecoder, SettledTopByteShiftsUntilWideAgain) {
  const Bytes stream = {0, 0, 0, 0, 0x11, 0x22};
  MemoryByteSource source(stream);
  RangeDecoder decoder;
  decoder.start(source);
  decoder.low = 0x12340000u;
  decoder.range = 0x100u;  // top three bytes settled after the first shift too
  decoder.code = 0x12340010u;
  decoder.normalize();
  EXPECT_EQ(decoder.low, 0x00000000u);  // 0x12340000 << 16
  EXPECT_EQ(decoder.range, 0x1000000u);
  EXPECT_EQ(decoder.code, 0x00101122u);
  EXPECT_EQ(source.consumed(), 6u);
}

TEST(RangeDecoder, TotalTheIntervalCannotHoldIsRefused) {
  const Bytes stream = {0, 0, 0, 0};
  MemoryByteSource source(stream);
  RangeDecoder decoder;
  decoder.start(source);
  decoder.range = 0x8000u;
  decoder.total = 0x8001u;
  EXPECT_EQ(fatalCodeOf([&] { decoder.threshold(); }), FatalCode::IoError);
  decoder.total = 0;
  EXPECT_EQ(fatalCodeOf([&] { decoder.threshold(); }), FatalCode::IoError);
}

// The model finds its symbols by comparing with below() instead of dividing; both must agree on
// every state, including a damaged stream's, where the position lies beyond the total.
TEST(RangeDecoder, BelowAgreesWithThePositionThresholdGives) {
  struct State {
    std::uint32_t low, code, range, total;
  };
  std::vector<State> states = {
      {0, 0, 0xFFFFFFFFu, 1},                        // the whole interval, one event
      {0, 0xFFFFFFFEu, 0xFFFFFFFFu, 0xFFFFu},        // the very top of the interval
      {0x12345678u, 0x12345678u, 0x8000u, 3},        // the bottom of a narrow interval
      {0xFFFF0000u, 0x00001234u, 0x00FF0000u, 257},  // code below low: wraps around
      {0x00100000u, 0x7FFFFFFFu, 0x00010000u, 5},    // damaged: far beyond the interval
  };
  std::mt19937 rng(7);
  for (int i = 0; i < 2000; ++i) {
    const std::uint32_t range = (rng() >> (rng() % 17)) | 0x8000u;
    states.push_back({static_cast<std::uint32_t>(rng()), static_cast<std::uint32_t>(rng()), range,
                      1 + static_cast<std::uint32_t>(rng() % std::min(range, 0xFFFFu))});
  }
  for (const State& state : states) {
    RangeDecoder byPosition, byComparison;
    for (RangeDecoder* d : {&byPosition, &byComparison}) {
      d->low = state.low;
      d->code = state.code;
      d->range = state.range;
      d->total = state.total;
    }
    const std::uint32_t position = byPosition.threshold();
    byComparison.scale();
    EXPECT_EQ(byComparison.range, byPosition.range);
    for (std::uint32_t cum : {0u, 1u, position, position + 1, state.total, state.total + 1,
                              static_cast<std::uint32_t>(rng() % (state.total + 1))})
      ASSERT_EQ(byComparison.below(cum), position < cum)
          << "low " << state.low << " code " << state.code << " range " << state.range << " total "
          << state.total << " cum " << cum;
  }
}

TEST(RangeEncoder, FieldGivesTheHandComputedBytes) {
  Bytes out;
  RangeEncoder encoder(out);
  encoder.start();
  encoder.WriteField(0xAB, 8);
  encoder.finish();
  EXPECT_EQ(out, (Bytes{0xAA, 0xFF, 0xFF, 0x55}));
}

// One coded event of either kind, drawn at random.
struct Event {
  bool shifted;
  unsigned bits;
  std::uint32_t total, lo, hi;
};

std::vector<Event> randomEvents(std::mt19937& rng, std::size_t n) {
  std::vector<Event> events;
  for (std::size_t i = 0; i < n; ++i) {
    Event e{};
    e.shifted = rng() % 3 == 0;
    if (e.shifted) {
      e.bits = 1 + rng() % 14;
      e.total = 1u << e.bits;
    } else {
      // Skewed totals and widths: many tiny intervals force the narrow-range cut.
      e.total = 1 + rng() % (rng() % 4 == 0 ? 32768 : 300);
    }
    const std::uint32_t width = 1 + rng() % (rng() % 2 ? 1 : e.total);
    e.lo = rng() % (e.total - width + 1);
    e.hi = e.lo + std::min(width, e.total - e.lo);
    events.push_back(e);
  }
  return events;
}

void encodeEvents(RangeEncoder& enc, const std::vector<Event>& events) {
  enc.start();
  for (const Event& e : events) {
    if (e.shifted)
      enc.encodeShift(e.lo, e.hi, e.bits);
    else
      enc.encode(e.lo, e.hi, e.total);
  }
  enc.finish();
}

void decodeEvents(RangeDecoder& dec, const std::vector<Event>& events) {
  dec.start();
  for (const Event& e : events) {
    std::uint32_t count;
    if (e.shifted) {
      count = dec.thresholdShift(e.bits);
    } else {
      dec.total = e.total;
      count = dec.threshold();
    }
    ASSERT_GE(count, e.lo);
    ASSERT_LT(count, e.hi);
    dec.decodeInterval(e.lo, e.hi);
  }
}

TEST(RangeCoder, ConsecutiveStreamsDecodeWhereTheWriterPutThem) {
  std::mt19937 rng(7);
  for (std::size_t length : {0u, 1u, 5u, 1000u, 20000u}) {
    const auto first = randomEvents(rng, length);
    const auto second = randomEvents(rng, length / 2 + 3);
    Bytes out;
    RangeEncoder enc(out);
    encodeEvents(enc, first);
    const std::size_t firstSize = out.size();
    encodeEvents(enc, second);
    out.push_back(0xEE);  // whatever follows the last block must stay unread

    MemoryByteSource source(out);
    RangeDecoder dec;
    dec.setSource(source);
    decodeEvents(dec, first);
    EXPECT_EQ(source.consumed(), firstSize) << length;
    decodeEvents(dec, second);
    EXPECT_EQ(source.consumed(), out.size() - 1) << length;
  }
}

TEST(RangeCoder, EveryCodedByteIsNeeded) {
  std::mt19937 rng(11);
  const auto events = randomEvents(rng, 3000);
  Bytes out;
  RangeEncoder enc(out);
  encodeEvents(enc, events);
  out.pop_back();
  MemoryByteSource source(out);
  RangeDecoder dec;
  dec.setSource(source);
  EXPECT_EQ(fatalCodeOf([&] { decodeEvents(dec, events); }), FatalCode::UnexpectedEof);
}

}  // namespace
}  // namespace vd
