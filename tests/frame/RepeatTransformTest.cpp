#include <gtest/gtest.h>

#include "FrameTestSupport.h"
#include "archive/RepeatTransform.h"

namespace vd::test {
namespace {

Bytes Abcdefgh(std::size_t n) {
  Bytes out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>('a' + i % 8);
  return out;
}

TEST(ExpandRepeats, FirstPredictionIsPositionZero) {
  // 64 bytes of abcdefgh..., then a length of 36: the table is still empty, so the first step
  // predicts position 0, 56 bytes agree and 36 more are copied.
  Bytes coded = Abcdefgh(64);
  coded.push_back(36);
  EXPECT_EQ(ExpandRepeats(coded, 100), Abcdefgh(100));
}

TEST(ExpandRepeats, FiftyFiveAgreeingBytesStayLiterals) {
  // The same start, but byte 63 breaks the agreement after 55 bytes: every byte is a literal.
  Bytes data = Abcdefgh(100);
  data[63] = 'X';
  EXPECT_EQ(ExpandRepeats(data, 100), data);
}

TEST(ExpandRepeats, LengthExtensions) {
  struct Case {
    const char* what;
    Bytes extension;
    std::size_t added;
  };
  const Case cases[] = {
      {"one byte", B({200}), 200},
      {"255 then 00 05", B({255, 0x00, 0x05}), 255 + 5},
      {"255 FF FF then 00 00 01", B({255, 0xFF, 0xFF, 0x00, 0x00, 0x01}), 255 + 65535 + 1},
  };
  for (const auto& c : cases) {
    Bytes coded = Abcdefgh(64);
    coded.insert(coded.end(), c.extension.begin(), c.extension.end());
    coded.push_back('!');
    const std::size_t total = 64 + c.added + 1;
    Bytes expected = Abcdefgh(64 + c.added);
    expected.push_back('!');
    EXPECT_EQ(ExpandRepeats(coded, static_cast<std::uint32_t>(total)), expected) << c.what;
  }
}

TEST(ExpandRepeats, NeverWritesBeyondTheFinalLength) {
  // A copy of 65,535 + 255 bytes into a block of 80: the output stops at 80 bytes.
  Bytes coded = Abcdefgh(64);
  coded.insert(coded.end(), {255, 0xFF, 0xFE});
  EXPECT_EQ(ExpandRepeats(coded, 80), Abcdefgh(80));
}

TEST(ExpandRepeats, RefusesMalformedInput) {
  EXPECT_THROW(ExpandRepeats(Abcdefgh(7), 7), FatalError);     // fewer than 8 coded bytes
  EXPECT_THROW(ExpandRepeats(Abcdefgh(64), 200), FatalError);  // length byte missing
  Bytes cut = Abcdefgh(64);
  cut.insert(cut.end(), {255, 0xFF});
  EXPECT_THROW(ExpandRepeats(cut, 70000), FatalError);  // extension cut short
}

TEST(RepeatTransform, CodesLongRepeatsAndRoundTrips) {
  const Bytes noise = Noise(3000, 11);
  Bytes twice = noise;
  twice.insert(twice.end(), noise.begin(), noise.end());
  const Bytes run(70000, 'z');
  Bytes near = Abcdefgh(100);
  near[63] = 'X';
  for (const Bytes& data : {twice, run, near, Abcdefgh(8), Abcdefgh(1000), Noise(50000, 5)}) {
    const Bytes coded = ForwardRepeatTransform(data);
    EXPECT_EQ(ExpandRepeats(coded, static_cast<std::uint32_t>(data.size())), data);
  }
  EXPECT_LT(ForwardRepeatTransform(twice).size(), 3000u + 100u);
  // A 70,000-byte run needs the longest length form.
  EXPECT_LT(ForwardRepeatTransform(run).size(), 100u);
  EXPECT_EQ(ForwardRepeatTransform(near), near);
}

}  // namespace
}  // namespace vd::test
