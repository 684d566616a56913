/*
 * Tests the text filter and the forward text transform. The filter restores text from its coded
 * form inside a work buffer, and it is checked against hand-worked byte examples for each block
 * type. The forward transform is checked for exact coded output and by round trips through the
 * filter. Restore runs the filter over a copy of the coded bytes in a buffer of the reader's size,
 * and the result is what the filter leaves at the buffer's start. The buffer-edge test sizes its
 * input so that coded and expanded bytes fill the buffer exactly.
 */
#include <gtest/gtest.h>

#include "FrameTestSupport.h"
#include "archive/TextFilter.h"
#include "archive/TextTransform.h"

namespace vd::test {
namespace {

// The block type chooses the filter's mode. The cases use 0x10 for mode 1, 0x11 for mode 2, 0x12
// for mode 3, 0x17 for the escape-only modes and 0x1A where line-start spaces are removed.
Bytes Restore(const Bytes& data, std::uint8_t blockType) {
  return RunInWorkBuffer(data, [&](std::span<std::uint8_t> buffer, std::size_t n) {
    return TextFilter(buffer, n, blockType);
  });
}

// One worked example: the coded bytes and the text the filter must restore from them under
// blockType.
struct TextCase {
  const char* what;
  std::uint8_t blockType;
  Bytes coded;
  Bytes text;
};

TEST(TextFilter, RestoresTheWorkedExamples) {
  const TextCase cases[] = {
      {"mode 1: capital word group, escaped code byte", 0x10, B({0x02, 0xF2, 0x20, 0x04, 0xE0}),
       B({'T', 'h', 'e', ' ', 0xE0})},
      {"mode 1: whole word in capitals from two groups", 0x10, B({0x03, 0xA5, 0x8B}), Str("THEN")},
      {"mode 3: the comma ends the capital word", 0x12, B({0x03, 'w', 'o', 'r', 'd', 0x2C, 'x'}),
       Str("WORD,x")},
      {"mode 2: code page 866 capitals", 0x11, B({0x02, 0xE0, 0xA0}), B({0x90, 0xA0})},
      {"mode 3: the same bytes as Windows-1251", 0x12, B({0x02, 0xE0, 0xA0}), B({0xC0, 0xA0})},
      {"mode 2: first half of the alphabet", 0x11, B({0x03, 0xA0, 0xAF}), B({0x80, 0x8F})},
      {"0x01 passes a capital code through", 0x12, B({0x01, 0x02, 'a'}), B({0x02, 'a'})},
      {"0x01 keeps state and count", 0x12, B({0x02, 0x01, 0x03, 'a', 'b'}), B({0x03, 'A', 'b'})},
      {"digits count as letters", 0x12, B({0x02, '1', 'a'}), B({0x11, 'a'})},
      {"mode 1 groups are not expanded in mode 3", 0x12, B({0xF2}), B({0xF2})},
      {"line-start spaces: CR LF space", 0x1A, B({0x0D, 0x0A, 0x20, 'a'}), B({0x0D, 0x0A, 'a'})},
      {"line-start spaces: only the first of two", 0x1A, B({0x0D, 0x20, 0x20, 'a'}),
       B({0x0D, 0x20, 'a'})},
      {"line-start spaces: a space at the start stays", 0x1A, B({0x20, 'a', 0x0A}),
       B({0x20, 'a', 0x0A})},
      {"modes 4 to 8: escapes only", 0x17, B({0x01, 0x01, 'Q'}), B({0x01, 'Q'})},
  };
  // Each case's description goes into the failure message, so a failing example is named.
  for (const auto& c : cases) EXPECT_EQ(Restore(c.coded, c.blockType), c.text) << c.what;
}

TEST(TextFilter, GroupTableCoversEveryCodeRange) {
  // In mode 1, 0x80 and 0xB2 give two letters each, 0xCE and 0xDF give four, and 0xE0 and 0xFC
  // give three. The bytes 0xB3, 0xCD and 0xFD lie outside those ranges and stay as they are.
  const Bytes codes = B({0x80, 0xB2, 0xCE, 0xDF, 0xE0, 0xFC, 0xB3, 0xCD, 0xFD});
  Bytes expected =
      Str("ai//able"
          "ther"
          "ead"
          "pop");
  expected.insert(expected.end(), {0xB3, 0xCD, 0xFD});
  EXPECT_EQ(Restore(codes, 0x10), expected);
}

TEST(TextFilter, RefusesAResultThatDoesNotFitBehindTheData) {
  // 300,000 four-letter codes would expand to 1.2 million bytes behind 300,000 bytes of data.
  const Bytes codes(300000, 0xCE);
  // Mode 1 expands each 0xCE to four letters, which is what overflows. Mode 3 leaves group codes
  // alone, as the "mode 1 groups are not expanded in mode 3" case shows.
  EXPECT_THROW(Restore(codes, 0x10), FatalError);
  // The same data in mode 3 stay as they are and fit.
  EXPECT_EQ(Restore(codes, 0x12).size(), codes.size());
}

TEST(TextFilter, ExpandsGroupsRightUpToTheEndOfTheBuffer) {
  // ExpandWords is called directly with the filter's buffer-and-length signature, so only group
  // expansion is exercised.
  const auto expand = [](const Bytes& codes) { return RunInWorkBuffer(codes, ExpandWords); };
  // Four-letter groups, then plain bytes, then a two-letter group whose result ends exactly at the
  // end of the work buffer: the last groups land where less room is left than a group's copy.
  std::size_t groups = 0, plain = 0;
  while ((kSubBlockBufferSize - 3 - 2 * plain) % 5 != 0) ++plain;
  // Input plus output is 5 * groups + 2 * plain + 3: each group is one code byte and four letters,
  // each plain byte appears once coded and once restored, and the final 0x80 becomes two letters.
  // plain is the smallest count that makes the rest divisible by 5, found within five tries.
  groups = (kSubBlockBufferSize - 3 - 2 * plain) / 5;
  Bytes codes(groups, 0xCE);
  codes.insert(codes.end(), plain, 'x');
  codes.push_back(0x80);
  Bytes expected;
  for (std::size_t i = 0; i < groups; ++i) expected.insert(expected.end(), {'a', 'b', 'l', 'e'});
  expected.insert(expected.end(), plain, 'x');
  expected.insert(expected.end(), {'a', 'i'});
  ASSERT_EQ(codes.size() + expected.size(), kSubBlockBufferSize);
  EXPECT_EQ(expand(codes), expected);
  // One more plain byte in front leaves the group's second letter without room.
  codes.insert(codes.begin() + static_cast<std::ptrdiff_t>(groups), 'x');
  EXPECT_THROW(expand(codes), FatalError);
}

TEST(TextTransform, EachTypeRoundTrips) {
  const Bytes english =
      Str("The quick brown fox, THE LAZY DOG and I read what they had.\r\n  Indented line\n"
          "McDonald's 2nd ward: JMP/POP mov eax; // comment\r\nend\n");
  Bytes cyrillic = Str("\xCF\xF0\xE8\xE2\xE5\xF2 \xCC\xC8\xD0, \xEC\xE8\xF0!\r\n \xC0\xC1");
  Bytes oem = B({0x8F, 0xE0, 0xA8, 0xA2, 0xA5, 0xE2, ' ', 0x8C, 0x88, 0x90, '\n', 0x80});
  Bytes controls = B({0x01, 0x02, 0x03, 0x04, 'A', 0x02, ' ', 0x03, 'B', 'c', 0x80, 0xE0, 0xFF,
                      '\n', ' ', 'x', '\r'});
  for (const Bytes& text : {english, cyrillic, oem, controls, Noise(5000, 7)}) {
    // Every block type from 0x10 to 0x1F round-trips. The texts include bytes the coded form
    // itself uses as markers (0x01 to 0x04 and codes from 0x80 up) as well as pseudo-random noise.
    for (unsigned type = 0x10; type <= 0x1F; ++type) {
      const auto blockType = static_cast<std::uint8_t>(type);
      EXPECT_EQ(Restore(ForwardTextTransform(text, blockType), blockType), text) << "type " << type;
    }
  }
}

TEST(TextTransform, CodesCapitalsAndGroupsCompactly) {
  // The capital marker 0x02 precedes the group 0xF2. For "THEN", 0x03 marks the all-capital word,
  // followed by the same group and a plain n; the filter also accepts the split 0xA5 0x8B shown in
  // the worked examples.
  EXPECT_EQ(ForwardTextTransform(Str("The"), 0x10), B({0x02, 0xF2}));
  EXPECT_EQ(ForwardTextTransform(Str("THEN"), 0x10), B({0x03, 0xF2, 'n'}));
  EXPECT_EQ(ForwardTextTransform(Str("WORD,"), 0x12), B({0x03, 'w', 'o', 'r', 'd', ','}));
  // In mode 3, 0x02 marks the capitalised first letter, which is stored as 0xEC in place of 0xCC.
  EXPECT_EQ(ForwardTextTransform(B({0xCC, 0xE8, 0xF0}), 0x12), B({0x02, 0xEC, 0xE8, 0xF0}));
  // A code byte in the text is escaped in mode 1 only.
  EXPECT_EQ(ForwardTextTransform(B({0xE0}), 0x10), B({0x04, 0xE0}));
  // Mode 3 has no group codes, so 0xE0 needs no escape there.
  EXPECT_EQ(ForwardTextTransform(B({0xE0}), 0x12), B({0xE0}));
  // One space after every line end but the last byte.
  EXPECT_EQ(InsertLineStartSpaces(Str("a\r\nb\n")), Str("a\r \n b\n"));
}

}  // namespace
}  // namespace vd::test
