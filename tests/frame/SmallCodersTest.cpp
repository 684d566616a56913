#include <gtest/gtest.h>

#include "FrameTestSupport.h"
#include "archive/Order0Coder.h"
#include "archive/PredictedByteCoder.h"
#include "archive/SortTransform.h"
#include "common/ByteSource.h"

namespace vd::test {
namespace {

// Codes `data` with a fresh coder of type C in one stream and decodes it back with another.
template <typename C>
Bytes RoundTrip(const std::vector<Bytes>& runs, C& encoderSide, C& decoderSide) {
  Bytes stream;
  RangeEncoder encoder(stream);
  encoder.start();
  for (const Bytes& run : runs) encoderSide.encode(encoder, run);
  encoder.finish();
  MemoryByteSource source(stream);
  RangeDecoder decoder;
  decoder.start(source);
  Bytes all;
  for (const Bytes& run : runs) {
    Bytes out(run.size());
    decoderSide.decode(decoder, out);
    all.insert(all.end(), out.begin(), out.end());
  }
  EXPECT_EQ(source.consumed(), stream.size());
  return all;
}

Bytes Concat(const std::vector<Bytes>& runs) {
  Bytes all;
  for (const Bytes& r : runs) all.insert(all.end(), r.begin(), r.end());
  return all;
}

TEST(Order0Coder, FrequenciesStartEvenAndGrowByFour) {
  Order0Coder coder;
  EXPECT_EQ(coder.total(), 4096);
  EXPECT_EQ(coder.frequency(0x41), 16);
  Bytes stream;
  RangeEncoder encoder(stream);
  encoder.start();
  coder.encode(encoder, B({0x41}));
  EXPECT_EQ(coder.frequency(0x41), 20);
  EXPECT_EQ(coder.total(), 4100);
}

TEST(Order0Coder, RunBonusAndHalving) {
  Bytes stream;
  RangeEncoder encoder(stream);
  encoder.start();
  // A run of 40 bytes 's': 4 five times, then 5..32, then 8 for every further repeat.
  Order0Coder coder;
  coder.encode(encoder, Bytes(40, 's'));
  unsigned expected = 16 + 5 * 4;
  for (unsigned r = 5; r <= 32; ++r) expected += r;
  expected += 7 * 8;
  EXPECT_EQ(coder.frequency('s'), expected);
  // A run of zeros opening a sub-block starts at count 1: 4 only four times.
  Order0Coder zeros;
  zeros.encode(encoder, Bytes(6, 0));
  EXPECT_EQ(zeros.frequency(0), 16 + 4 * 4 + 5 + 6);
  // Past 16,000 every frequency is halved, rounding up: none reaches 0.
  Order0Coder halves;
  Bytes many;
  for (int i = 0; i < 3000; ++i) many.push_back(static_cast<std::uint8_t>('a' + i % 2));
  halves.encode(encoder, many);
  EXPECT_LE(halves.total(), 16000);
  EXPECT_EQ(halves.frequency(0x7F), 8);  // halved once
  for (unsigned s = 0; s < 256; ++s) EXPECT_GE(halves.frequency(static_cast<std::uint8_t>(s)), 1);
}

TEST(Order0Coder, RoundTripsAcrossSubBlocks) {
  const std::vector<Bytes> runs = {Noise(5000, 1), Bytes(3000, 0), B({}), Str("abababababab"),
                                   Noise(20000, 2)};
  Order0Coder enc, dec;
  EXPECT_EQ(RoundTrip(runs, enc, dec), Concat(runs));
  for (unsigned s = 0; s < 256; ++s)
    EXPECT_EQ(enc.frequency(static_cast<std::uint8_t>(s)),
              dec.frequency(static_cast<std::uint8_t>(s)));
}

TEST(Order0Coder, RefusesACountBeyondItsTotal) {
  // A stream of FF bytes puts the count at the very top: 0xFFFFFFFF / (0xFFFFFFFF / 4096) = 4096,
  // which no symbol covers.
  const Bytes stream(16, 0xFF);
  MemoryByteSource source(stream);
  RangeDecoder decoder;
  decoder.start(source);
  Order0Coder coder;
  Bytes out(1);
  EXPECT_THROW(coder.decode(decoder, out), FatalError);
}

TEST(PredictedByteCoder, ConfidenceSteps) {
  Bytes stream;
  RangeEncoder encoder(stream);
  encoder.start();
  PredictedByteCoder coder;
  // A byte X after the start byte 0: four plain reads, then hits.
  coder.encode(encoder, B({'X'}));
  EXPECT_EQ(coder.context(0).predicted, 'X');
  EXPECT_EQ(coder.context(0).confidence, 0);
  for (int i = 0; i < 3; ++i) coder.encode(encoder, B({'X'}));
  EXPECT_EQ(coder.context(0).confidence, 3);
  for (int i = 0; i < 10; ++i) coder.encode(encoder, B({'X'}));
  EXPECT_EQ(coder.context(0).confidence, 10);
  // A miss resets the confidence even if the plain byte that follows is the old prediction.
  coder.encode(encoder, B({'Y'}));
  EXPECT_EQ(coder.context(0).confidence, 0);
  EXPECT_EQ(coder.context(0).predicted, 'Y');
  // For 0 after 0, three plain reads suffice: 0 is the initial prediction.
  PredictedByteCoder zeros;
  zeros.encode(encoder, B({0, 0, 0}));
  EXPECT_EQ(zeros.context(0).confidence, 3);
}

TEST(PredictedByteCoder, RoundTripsHitsAndMisses) {
  Bytes pattern;
  for (int i = 0; i < 20000; ++i) pattern.push_back(static_cast<std::uint8_t>("abcabd"[i % 6]));
  const std::vector<Bytes> runs = {pattern, Noise(10000, 4), Bytes(20000, 0), B({7})};
  PredictedByteCoder enc, dec;
  EXPECT_EQ(RoundTrip(runs, enc, dec), Concat(runs));
}

TEST(PredictedByteCoder, HighConfidenceCostsLittle) {
  Bytes stream;
  RangeEncoder encoder(stream);
  encoder.start();
  PredictedByteCoder coder;
  coder.encode(encoder, Bytes(100000, 0));
  encoder.finish();
  // 253/256 per byte: about 0.017 bits each.
  EXPECT_LT(stream.size(), 400u);
}

TEST(SortTransform, RebuildsFromSortedBytesAndTwoStartBytes) {
  for (const Bytes& data : {Str("abracadabra"), Str("aaaaaaaa"), Noise(10000, 8), Str("ab"),
                            Str("x"), Bytes{}, Str("mississippi river missing")}) {
    Bytes stored = ForwardSortTransform(data);
    ASSERT_EQ(stored.size(), data.size() + 2);
    InverseSortTransform(stored, data.size());
    EXPECT_EQ(Bytes(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(data.size())),
              data);
  }
}

TEST(SortTransform, OrdersBytesByTheirTwoPredecessors) {
  // "abc" cyclic: c is filed under (b, a) = 0x6261, a under (c, b) = 0x6362, b under (a, c) =
  // 0x6163.
  EXPECT_EQ(ForwardSortTransform(Str("abc")), Str("bcaab"));
  Bytes stored = Str("bcaab");
  InverseSortTransform(stored, 3);
  EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 3), Str("abc"));
}

TEST(SortTransform, RefusesInconsistentData) {
  // Start bytes that never occur in the sorted bytes: the walk runs out of its key's slots.
  Bytes stored = B({'a', 'a', 'a', 'z', 'z'});
  EXPECT_THROW(InverseSortTransform(stored, 3), FatalError);
}

}  // namespace
}  // namespace vd::test
