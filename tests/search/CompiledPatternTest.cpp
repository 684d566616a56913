/*
 * Checks CompiledPattern against the plain MatchPattern matcher. '*' stands for any run of
 * characters and '?' for exactly one, and the pattern must cover the whole text. A fixed table
 * covers empty patterns and overlapping pieces. A seeded random search then compares both on
 * 200000 short pattern/text pairs.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "common/MatchPattern.h"
#include "directory/CompiledPattern.h"

namespace vd {
namespace {

TEST(CompiledPattern, AcceptsWhatTheMatcherAccepts) {
  struct Case {
    std::string pattern, text;
    bool matches;
  };
  const Case cases[] = {
      {"", "", true},
      {"", "A", false},
      {"*", "", true},
      {"**", "", true},
      {"A", "A", true},
      {"A", "AA", false},
      {"A*", "AB", true},
      {"*B", "AB", true},
      {"*B", "BA", false},
      {"A*A", "A", false},
      {"A*A", "AA", true},
      {"*AB*AB*", "ABAB", true},
      {"*AB*AB*", "ABA", false},
      {"AB*BC", "ABC", false},
      {"AB*BC", "ABBC", true},
      {"*A*B*C", "CBACBC", true},
      {"A?C", "ABC", true},
      {"A?C", "AC", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompiledPattern(c.pattern).matches(c.text), c.matches) << c.pattern << " " << c.text;
  }
  // Only stars match everything; a '?' needs one character.
  EXPECT_TRUE(CompiledPattern("***").matchesEverything());
  EXPECT_FALSE(CompiledPattern("*?*").matchesEverything());
}

// Random patterns over a three-letter alphabet against random texts: any shortcut that takes a
// wrong piece boundary shows up here.
TEST(CompiledPattern, AgreesWithTheMatcherOnRandomPatterns) {
  // A fixed seed makes any failing pair repeat on the next run.
  std::mt19937 random(12345);
  // Texts draw only the first three entries, one of them a byte above 0x7F; patterns also draw '*'
  // and '?'.
  const char alphabet[] = {'A', 'B', '\xC0', '*', '?'};
  for (int round = 0; round < 200000; ++round) {
    std::string pattern, text;
    const int patternLength = static_cast<int>(random() % 7);
    const int textLength = static_cast<int>(random() % 8);
    for (int k = 0; k < patternLength; ++k) pattern += alphabet[random() % 5];
    for (int k = 0; k < textLength; ++k) text += alphabet[random() % 3];
    // ASSERT stops at the first disagreement and prints the pair.
    ASSERT_EQ(CompiledPattern(pattern).matches(text), MatchPattern(text, pattern))
        << pattern << " / " << text;
  }
}

}  // namespace
}  // namespace vd
