#include <gtest/gtest.h>

#include "FrameTestSupport.h"
#include "archive/ChannelFilter.h"

namespace vd::test {
namespace {

Bytes Restore(const Bytes& data, std::uint8_t blockType) {
  return RunInWorkBuffer(data, [&](std::span<std::uint8_t> buffer, std::size_t n) {
    return ChannelFilter(buffer, n, blockType);
  });
}

TEST(ChannelFilter, RestoresTheWorkedExamples) {
  Bytes delta = B({1, 1, 1, 1});
  DeltaFilter(delta);
  EXPECT_EQ(delta, B({1, 2, 3, 4}));
  Bytes wrap = B({0xFF, 0x01});
  DeltaFilter(wrap);
  EXPECT_EQ(wrap, B({0xFF, 0x00}));

  // Three channels, L = 7: a0 a1 a2 b0 b1 c0 c1.
  EXPECT_EQ(Restore(B({0xA0, 0xA1, 0xA2, 0xB0, 0xB1, 0xC0, 0xC1}), 0x32),
            B({0xA0, 0xB0, 0xC0, 0xA1, 0xB1, 0xC1, 0xA2}));
  // One channel: nothing moves.
  EXPECT_EQ(Restore(B({5, 6, 7}), 0x30), B({5, 6, 7}));
  // Running sums over the whole sub-block (1 2 3 13 23), then re-interleave.
  EXPECT_EQ(Restore(B({1, 1, 1, 10, 10}), 0x41), B({1, 13, 2, 23, 3}));

  Bytes zeros(1000, 0);
  PredictorFilter(zeros);
  EXPECT_EQ(zeros, Bytes(1000, 0));
}

TEST(ChannelFilter, PredictorFollowsARamp) {
  // A steady ramp: the predictor learns the slope, so most stored errors become zero.
  Bytes ramp(4000);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::uint8_t>(i * 3);
  Bytes stored = ramp;
  PredictorTransform(stored);
  const auto zeros = std::count(stored.begin() + 1000, stored.end(), 0);
  EXPECT_GT(zeros, 2900);
  PredictorFilter(stored);
  EXPECT_EQ(stored, ramp);
}

TEST(ChannelTransform, EveryTypeRoundTrips) {
  Bytes records;
  for (int i = 0; i < 3001; ++i) {
    records.push_back(static_cast<std::uint8_t>(i));
    records.push_back(static_cast<std::uint8_t>(i >> 8));
    records.push_back(static_cast<std::uint8_t>(100 + (i % 7)));
  }
  for (const Bytes& data : {records, Noise(777, 9), Bytes{}, B({42})}) {
    for (unsigned high : {0x30u, 0x40u, 0x50u}) {
      for (unsigned c = 0; c < 16; ++c) {
        const auto type = static_cast<std::uint8_t>(high | c);
        EXPECT_EQ(Restore(ForwardChannelTransform(data, type), type), data) << "type " << int(type);
      }
    }
  }
}

}  // namespace
}  // namespace vd::test
