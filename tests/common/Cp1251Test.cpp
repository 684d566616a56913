#include <gtest/gtest.h>

#include "common/Cp1251.h"

namespace vd {
namespace {

TEST(Cp1251, RoundTripsEveryByte) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const auto back = Utf8ToCp1251(Cp1251ToUtf8(all));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, all);
}

TEST(Cp1251, ConvertsRussianText) {
  EXPECT_EQ(Cp1251ToUtf8("\xC2\xC0\xD0\xCD\xC5\xCB"), "ВАРНЕЛ");
  EXPECT_EQ(Utf8ToCp1251("Ёлка №5"), std::string("\xA8\xEB\xEA\xE0 \xB9"
                                                 "5"));
}

TEST(Cp1251, RefusesWhatItCannotWrite) {
  EXPECT_FALSE(Utf8ToCp1251("日本").has_value());
  EXPECT_FALSE(Utf8ToCp1251("\xC3").has_value());      // cut sequence
  EXPECT_FALSE(Utf8ToCp1251("\xD0\x41").has_value());  // bad continuation byte
}

// A longer form than needed must not become the character: C0 AE C0 AE would be "..", C0 AF "/".
TEST(Cp1251, RefusesOverlongFormsAndSurrogates) {
  for (const std::string text : {"\xC0\xAE\xC0\xAE", "\xC0\xAF", "\xE0\x80\xAE", "\xF0\x80\x80\xAF",
                                 "\xC1\x81", "\xED\xA0\x80", "\xF4\x90\x80\x80"}) {
    EXPECT_FALSE(Utf8ToCp1251(text).has_value()) << text;
  }
  EXPECT_EQ(Utf8ToCp1251("\xC2\xA0"), std::string("\xA0"));  // the shortest form still passes
}

TEST(Cp1251, UpperCase) {
  EXPECT_EQ(Cp1251ToUpper(*Utf8ToCp1251("иванов ё ў і abc 12-&*")),
            *Utf8ToCp1251("ИВАНОВ Ё Ў І ABC 12-&*"));
}

}  // namespace
}  // namespace vd
