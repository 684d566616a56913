/*
 * Tests MatchPattern, where '?' takes one character and '*' takes any run including none, against
 * Reference. It runs a fixed table first, then every small pattern and text over A and B, then a
 * case that makes backtracking blow up.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/MatchPattern.h"

namespace vd {
namespace {

// Plain recursive backtracking, the obvious reading of the rule: the fast matcher must agree.
bool Reference(std::string_view t, std::string_view p) {
  // An empty pattern matches only empty text. Letters compare exactly, so "abc" does not match
  // "ABC".
  if (p.empty()) return t.empty();
  if (p[0] == '?') return !t.empty() && Reference(t.substr(1), p.substr(1));
  if (p[0] == '*') {
    std::size_t k = 0;
    while (k < p.size() && p[k] == '*') ++k;
    for (std::size_t i = 0; i <= t.size(); ++i) {
      if (Reference(t.substr(i), p.substr(k))) return true;
    }
    return false;
  }
  return !t.empty() && t[0] == p[0] && Reference(t.substr(1), p.substr(1));
}

struct Case {
  const char* text;
  const char* pattern;
  bool match;
};

TEST(MatchPattern, TableOfCases) {
  const Case cases[] = {
      {"", "", true},       {"", "*", true},         {"", "**", true},
      {"", "?", false},     {"", "A", false},        {"", "*A*", false},
      {"ABC", "A?C", true}, {"ABC", "*B*", true},    {"ABC", "*C", true},
      {"ABC", "ABC", true}, {"ABC", "AB", false},    {"ABC", "*A", false},
      {"AC", "A?C", false}, {"ABC", "***", true},    {"ABAB", "*AB", true},
      {"AAB", "*A?", true}, {"abc", "ABC", false},   {"A*C", "A*C", true},
      {"AXC", "A*C", true}, {"ABCBC", "A*BC", true}, {"ABCBD", "A*BC", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchPattern(c.text, c.pattern), c.match) << c.text << " ~ " << c.pattern;
    EXPECT_EQ(Reference(c.text, c.pattern), c.match) << c.text << " ~ " << c.pattern;
  }
}

TEST(MatchPattern, AgreesWithBacktrackingOnAllSmallCases) {
  const std::string alphabet = "AB*?";
  // Every pattern of up to 5 symbols against every text of up to 5 letters over {A,B}.
  std::vector<std::string> patterns{""};
  // Each pass extends only the newest level by one symbol: 1 + 4 + 16 + 64 + 256 + 1024 = 1365
  // patterns. The texts below number 1 + 2 + 4 + 8 + 16 + 32 = 63, giving 85,995 pairs.
  for (std::size_t len = 0, start = 0; len < 5; ++len) {
    const std::size_t end = patterns.size();
    for (std::size_t i = start; i < end; ++i) {
      for (char c : alphabet) patterns.push_back(patterns[i] + c);
    }
    start = end;
  }
  std::vector<std::string> texts{""};
  for (std::size_t len = 0, start = 0; len < 5; ++len) {
    const std::size_t end = texts.size();
    for (std::size_t i = start; i < end; ++i) {
      texts.push_back(texts[i] + 'A');
      texts.push_back(texts[i] + 'B');
    }
    start = end;
  }
  for (const auto& p : patterns) {
    for (const auto& t : texts) ASSERT_EQ(MatchPattern(t, p), Reference(t, p)) << t << " ~ " << p;
  }
}

TEST(MatchPattern, ManyStarsAgainstLongNearMissStaysFast) {
  // Exponential for plain backtracking; must finish at once here (the test's timeout guards it).
  const std::string text(255, 'A');
  std::string pattern;
  // With no B among the 255 A's, no placement of the 25 A's can succeed. Appending one B makes the
  // same pattern match, so both answers are checked.
  for (int i = 0; i < 25; ++i) pattern += "*A";
  pattern += "*B";
  EXPECT_FALSE(MatchPattern(text, pattern));
  EXPECT_TRUE(MatchPattern(text + "B", pattern));
}

}  // namespace
}  // namespace vd
