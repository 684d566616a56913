/*
 * Checks the text form of a house word in both directions. ParseHouse reads houses as people type
 * them: a bare number, a number with a letter, the hostel, modular and roadside prefixes, or a #
 * and four hex digits. When no word can hold the text, it returns no word and a problem message.
 * HouseToText writes text for any word, and each of the 65536 words reads back unchanged.
 */
#include <gtest/gtest.h>

#include "directory/DirectoryTables.h"
#include "support/ImageBytes.h"
#include "tables/HouseText.h"

namespace vd::dialumdb {
namespace {

using vd::test::W;

TEST(HouseText, ReadsHousesAsPeopleWriteThem) {
  // Letter codes given to MakeHouseWord as a word's second part; 0xC0 is what HouseToText writes
  // back as the letter А in 12А.
  const std::uint8_t A = 0xC0, B = 0xC1, YA = 0xDF;
  struct Case {
    const char* text;  // UTF-8, upper case as the reader passes it on
    std::uint16_t word;
  } cases[] = {
      {"", 0},
      {"   ", 0},
      {"12", MakeHouseWord(12, kHouseNumbered)},
      {" 12 ", MakeHouseWord(12, kHouseNumbered)},
      {"Д. 12", MakeHouseWord(12, kHouseNumbered)},
      {"Д.12", MakeHouseWord(12, kHouseNumbered)},
      {"Д12", MakeHouseWord(12, kHouseNumbered)},
      {"255", MakeHouseWord(255, kHouseNumbered)},
      {"12А", MakeHouseWord(12, A)},
      {"12 Б", MakeHouseWord(12, B)},
      {"12-А", MakeHouseWord(12, A)},
      {"255Я", MakeHouseWord(255, YA)},
      {"0А", MakeHouseWord(0, A)},
      {"7B", MakeHouseWord(7, 'B')},
      {"ОБЩ. 3", MakeHouseWord(3, kHouseHostel)},
      {"ОБЩ 3", MakeHouseWord(3, kHouseHostel)},
      {"ОБЩ.0", MakeHouseWord(0, kHouseHostel)},
      {"МОД. 2", MakeHouseWord(2, kHouseModular)},
      {"ДОРЖН.", MakeHouseWord(0, kHouseRoadside)},
      {"ДОРЖН", MakeHouseWord(0, kHouseRoadside)},
      {"ДОРЖН. 4", MakeHouseWord(4, kHouseRoadside)},
      {"#0C35", 0x0C35},
      {"#FFFF", 0xFFFF},
  };
  for (const Case& c : cases) {
    const HouseParse parsed = ParseHouse(W(c.text));
    // ASSERT rather than EXPECT, because the next line dereferences the optional word.
    ASSERT_TRUE(parsed.word.has_value()) << c.text << ": " << parsed.problem;
    EXPECT_EQ(*parsed.word, c.word) << c.text;
  }
}

// A bare zero is refused with advice to leave the cell empty, though 0А and ОБЩ.0 parse above;
// numbers past 255 do not fit the word.
TEST(HouseText, RefusesWhatNoHouseWordHolds) {
  struct Case {
    const char* text;
    const char* problem;
  } cases[] = {
      {"0", "leave the cell empty"},
      {"Д. 0", "leave the cell empty"},
      {"256", "up to 255"},
      {"1000", "up to 255"},
      {"12/1", "write a number"},
      {"12АБ", "write a number"},
      {"12 КОРП. 2", "write a number"},
      {"ОБЩ.", "write a number"},
      {"МОД", "write a number"},
      {"ОБЩ. 3А", "write a number"},
      {"ДОРЖН. X", "write a number"},
      {"А12", "write a number"},
      {"#12", "four hex digits"},
      {"#0G00", "four hex digits"},
      {"12.", "write a number"},
  };
  for (const Case& c : cases) {
    const HouseParse parsed = ParseHouse(W(c.text));
    EXPECT_FALSE(parsed.word.has_value()) << c.text;
    EXPECT_NE(parsed.problem.find(c.problem), std::string::npos)
        << c.text << ": " << parsed.problem;
  }
}

// Whatever a database file holds, the text written for it reads back as the same word.
TEST(HouseText, EveryHouseWordSurvivesItsText) {
  // The counter is 32-bit: with a 16-bit one, word <= 0xFFFF would always hold and the loop would
  // never end.
  for (std::uint32_t word = 0; word <= 0xFFFF; ++word) {
    const std::string text = HouseToText(static_cast<std::uint16_t>(word));
    const HouseParse parsed = ParseHouse(text);
    ASSERT_TRUE(parsed.word.has_value()) << word << " as " << text << ": " << parsed.problem;
    ASSERT_EQ(*parsed.word, word) << text;
  }
  EXPECT_EQ(HouseToText(MakeHouseWord(12, 0xC0)), W("12А"));
  EXPECT_EQ(HouseToText(MakeHouseWord(3, kHouseHostel)), W("ОБЩ. 3"));
  EXPECT_EQ(HouseToText(MakeHouseWord(0, kHouseRoadside)), W("ДОРЖН."));
  // The round trip makes MakeHouseWord(12, '5') equal 0x0C35, with 12 in the high byte and the
  // code of '5' in the low one. Written as 125, it would read back as house 125, so the hex form
  // is written instead.
  EXPECT_EQ(HouseToText(MakeHouseWord(12, '5')), "#0C35");
}

}  // namespace
}  // namespace vd::dialumdb
