/*
 * Checks Crc32 against fixed values, among them 0xCBF43926, the standard CRC-32 check value for
 * "123456789". Also checks that the start, update and finish steps give the one-shot result
 * however the input is split.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "common/Crc32.h"

namespace vd {
namespace {

std::uint32_t CrcOf(std::string_view s) {
  return Crc32(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
}

TEST(Crc32, KnownValues) {
  EXPECT_EQ(CrcOf(""), 0x00000000u);
  EXPECT_EQ(CrcOf("123456789"), 0xCBF43926u);
  EXPECT_EQ(CrcOf("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
}

TEST(Crc32, IncrementalEqualsWhole) {
  const std::string_view text = "The quick brown fox jumps over the lazy dog";
  const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
  std::uint32_t reg = kCrc32Start;
  // Crc32Update works on the raw register; only Crc32Finish turns it into the value Crc32 returns.
  reg = Crc32Update(reg, p, 10);
  reg = Crc32Update(reg, p + 10, text.size() - 10);
  EXPECT_EQ(Crc32Finish(reg), CrcOf(text));
}

TEST(Crc32, EverySplitOfALongBufferAgrees) {
  // The eight-byte fast path and the byte tail must give the same register for any alignment.
  std::string text;
  for (int i = 0; i < 300; ++i) text += static_cast<char>((i * 37 + 11) & 0xFF);
  const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
  std::uint32_t bytewise = kCrc32Start;
  for (std::size_t i = 0; i < text.size(); ++i) bytewise = Crc32Update(bytewise, p + i, 1);
  // Splits 0 to 17 start the second call at every offset modulo 8, so the fast path meets each
  // alignment; the registers are compared unfinished.
  for (std::size_t split = 0; split <= 17; ++split) {
    const std::uint32_t reg =
        Crc32Update(Crc32Update(kCrc32Start, p, split), p + split, text.size() - split);
    EXPECT_EQ(reg, bytewise) << split;
  }
}

}  // namespace
}  // namespace vd
