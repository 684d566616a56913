/*
 * Tests how a query field's text becomes a MatchPattern pattern. SetPatternText fills a
 * PatternSlot, NormaliseQuery, KeepPhoneChars or NormaliseInitials rewrite it in place, and
 * PatternText and IsNoCondition read it back. The match cases then run each normalised pattern
 * through MatchPattern against sample texts.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "common/MatchPattern.h"
#include "directory/Cp1251Literal.h"
#include "directory/QueryNormalise.h"

namespace vd {
namespace {

using Normaliser = void (*)(PatternSlot&);

// Runs the normalisers in the given order on one slot and returns a copy of the text that results.
std::string Apply(std::string_view input, Normaliser first, Normaliser second = nullptr) {
  PatternSlot slot;
  SetPatternText(slot, input);
  first(slot);
  if (second) second(slot);
  return std::string(PatternText(slot));
}

// Phone fields get the general query normalisation first, then lose everything except digits and
// wildcards.
void PhoneNormalise(PatternSlot& slot) {
  NormaliseQuery(slot);
  KeepPhoneChars(slot);
}

struct Case {
  std::string_view input;
  std::string_view expected;
};

TEST(NormaliseQuery, TrimsAnchorsAndCollapsesStars) {
  // Blanks and tabs are trimmed and a star is added at each end unless '&' anchors that end. An
  // inner '&' is dropped. Empty or blank input becomes "**", and a lone anchor becomes the empty
  // pattern.
  const Case cases[] = {
      {Cp1251<"  ИВ\t">, Cp1251<"*ИВ*">},
      {Cp1251<"&ИВ">, Cp1251<"ИВ*">},
      {Cp1251<"ИВ&">, Cp1251<"*ИВ">},
      {Cp1251<"&ИВ&">, Cp1251<"ИВ">},
      {"&", ""},
      {"&&", ""},
      {Cp1251<"И&В">, Cp1251<"*ИВ*">},
      {Cp1251<"ИВ**АН">, Cp1251<"*ИВ*АН*">},
      {"", "**"},
      {" \t  ", "**"},
      {"**", "***"},
      {"*", "***"},
      {"?", "*?*"},
      {"  &A B&  ", "A B"},
      {"& A", " A*"},
      {"A*&*B", "*A**B*"},  // a star after '&' does not follow a star
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Apply(c.input, NormaliseQuery), c.expected) << c.input;
  }
}

TEST(NormaliseQuery, PhoneFieldsKeepDigitsAndWildcards) {
  // Blanks, hyphens, brackets and letters are removed, so "(0) 17" becomes "*017*" and a text of
  // only hyphens ends as "**".
  const Case cases[] = {
      {"2 34", "*234*"},   {"2-34-56", "*23456*"}, {"---", "**"},    {Cp1251<"АБВ">, "**"},
      {"&0", "0*"},        {"12&", "*12"},         {"&1?3&", "1?3"}, {"", "**"},
      {"(0) 17", "*017*"}, {"1**2", "*1*2*"},      {"&", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Apply(c.input, PhoneNormalise), c.expected) << c.input;
  }
}

TEST(NormaliseInitials, FirstStarLastAndTheOddCases) {
  // Dots and blanks are dropped and the first and last letters are joined by a star, so a middle
  // initial is lost. A single letter is wrapped in stars, empty or blank input becomes "*", and
  // dots alone give "".
  const Case cases[] = {
      {Cp1251<"ИВП">, Cp1251<"И*П">},
      {Cp1251<"И.П.">, Cp1251<"И*П">},
      {Cp1251<"ИП">, Cp1251<"И*П">},
      {Cp1251<" И. П. ">, Cp1251<"И*П">},
      {Cp1251<"И">, Cp1251<"*И*">},
      {Cp1251<"И.">, Cp1251<"*И*">},
      {" ", "*"},
      {"", "*"},
      {"\t \t", "*"},
      {".", ""},
      {". .", ""},
      {Cp1251<"&И">, Cp1251<"&*И">},  // no anchors in this field
      {"**", "***"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Apply(c.input, NormaliseInitials), c.expected) << c.input;
  }
}

TEST(NormaliseQuery, NormalisedPatternsSelectTheRightTexts) {
  struct MatchCase {
    std::string_view query;
    std::string_view text;
    bool matches;
  };
  const MatchCase cases[] = {
      {Cp1251<"ИВАН">, Cp1251<"ПЕТРОИВАНОВ">, true},
      {Cp1251<"&ИВАН">, Cp1251<"ПЕТРОИВАНОВ">, false},
      {Cp1251<"&ИВАН">, Cp1251<"ИВАНОВА">, true},
      {Cp1251<"&ИВАНОВ&">, Cp1251<"ИВАНОВА">, false},
      {Cp1251<"&ИВАНОВ&">, Cp1251<"ИВАНОВ">, true},
      {"&", "", true},
      {"&", "A", false},
      {"**", "", true},
      {"???", "AB", false},
      {"???", "ABCD", true},
  };
  for (const MatchCase& c : cases) {
    PatternSlot slot;
    SetPatternText(slot, c.query);
    NormaliseQuery(slot);
    EXPECT_EQ(MatchPattern(c.text, PatternText(slot)), c.matches) << c.query << " / " << c.text;
  }
}

TEST(PatternSlot, LongTextsAreCutSoTheResultStillFits) {
  // Input is cut to MaxQueryLength; the two added stars bring it to MaxQueryLength + 2, and the
  // slot still holds a terminating NUL after them.
  const std::string longText(400, 'A');
  PatternSlot slot;
  SetPatternText(slot, longText);
  EXPECT_EQ(PatternText(slot).size(), MaxQueryLength);
  NormaliseQuery(slot);
  EXPECT_EQ(PatternText(slot).size(), MaxQueryLength + 2);
  EXPECT_EQ(slot[MaxQueryLength + 2], '\0');

  // Text stops at an embedded NUL.
  SetPatternText(slot, std::string_view("AB\0CD", 5));
  EXPECT_EQ(PatternText(slot), "AB");
}

TEST(PatternSlot, OnlyExactDoubleStarIsNoCondition) {
  // Only the exact text "**" counts as no condition; the empty input is normalised first, which
  // turns it into "**".
  const Case cases[] = {{"", "1"}, {"**", "1"}, {"***", "0"}, {"*", "0"}, {"*A*", "0"}};
  for (const Case& c : cases) {
    PatternSlot slot;
    SetPatternText(slot, c.input);
    if (c.input.empty()) NormaliseQuery(slot);
    EXPECT_EQ(IsNoCondition(slot), c.expected == "1") << c.input;
  }
}

}  // namespace
}  // namespace vd
