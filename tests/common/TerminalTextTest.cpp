// What reaches a terminal from a name or a text of a file.
#include <gtest/gtest.h>

#include "common/TerminalText.h"

namespace vd {
namespace {

TEST(EscapeForTerminal, EscapesControlsAndBrokenUtf8AndKeepsTheRest) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"plain name.txt", "plain name.txt"},
      {"dir\\file", "dir\\file"},
      {"Телефоны.txt", "Телефоны.txt"},
      {"\x1B]0;title\x07", "\\033]0;title\\a"},
      {"\x1B[2J\x1B[H", "\\033[2J\\033[H"},
      {"tab\there\nnewline\rcr", "tab\\there\\nnewline\\rcr"},
      {std::string("nul\0x", 5), "nul\\000x"},
      {"\x7F", "\\177"},
      {"\xC2\x9B"
       "31m",
       "\\302\\23331m"},         // C1 CSI, as a terminal may read it
      {"\xC2\xA0", "\xC2\xA0"},  // no-break space is printable
      {"bad\xFF", "bad\\377"},
      {"\xC0\xAE", "\\300\\256"},           // overlong "."
      {"\xE0\x80\xAF", "\\340\\200\\257"},  // overlong "/"
      {"\xED\xA0\x80", "\\355\\240\\200"},  // a surrogate
      {"cut\xD0", "cut\\320"},
      {"😀", "😀"},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeForTerminal(c.text), c.shown) << c.shown;
}

TEST(IsValidUtf8, RefusesOverlongSurrogatesAndStrayBytes) {
  const struct {
    std::string text;
    bool valid;
  } cases[] = {
      {"", true},
      {"abc", true},
      {"Ёж", true},
      {"😀", true},
      {"\xC0\xAE", false},
      {"\xC1\xBF", false},
      {"\xE0\x9F\xBF", false},
      {"\xF0\x8F\xBF\xBF", false},
      {"\xED\xB0\x80", false},
      {"\xF4\x90\x80\x80", false},
      {"\x80", false},
      {"\xE2\x82", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
}

}  // namespace
}  // namespace vd
