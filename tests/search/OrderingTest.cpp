/*
 * Checks the directory's text order and its two index sorts. CompareDirectoryText and
 * CompareDirectoryKey are tested on hand-picked pairs in both directions. SortByNumber is checked
 * against std::stable_sort over generated keys. SortByText is checked on a fixed list that has
 * missing and equal keys. Each sort rearranges a span of uint16_t entry numbers in place, reads
 * keys through a callback and uses a SortScratch that the caller passes in.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "SearchFixture.h"
#include "directory/SortIndexes.h"
#include "directory/TextCollation.h"

namespace vd {
namespace {

using test::Win;

TEST(TextCollation, SignedBytesWithTheTerminatorIncluded) {
  struct Case {
    std::string a, b;  // a must sort strictly before b
  };
  // Bytes compare as signed, so Windows-1251 Cyrillic letters are negative and come before the
  // terminator 0, which comes before blanks, digits and Latin letters; so ИВАНОВА\x01 sorts first
  // because А is below 0x01, and ОТДЕЛ precedes ОТДЕЛ КАДРОВ because 0 is below a blank.
  const Case cases[] = {
      {Win("ИВАНОВА\x01ИП"), Win("ИВАНОВ\x01АБ")},  // longer Cyrillic surname first
      {Win("ИВАНОВ\x01АБ"), Win("ИВАНОВ\x01ИП")},   // then by initials
      {Win("ИВАНОВ\x01ИП"), Win("ИВАНОВ-ПЕТРОВ\x01А")},
      {Win("ИВАНОВ\x01ИП"), Win("ИВАНОВ ПЕТР\x01А")},
      {Win("ЁЛКИН"), Win("АБРАМОВ")},  // Ё before А
      {Win("АБ"), Win("ЯЯ")},
      {Win("ЯЯ"), "1"},  // Cyrillic before digits
      {"1", "A"},
      {Win("ЯЯ"), ""},  // before the terminator
      {"", "A"},
      {Win("ОТДЕЛ"), Win("ОТДЕЛ КАДРОВ")},
  };
  for (const Case& c : cases) {
    EXPECT_LT(CompareDirectoryText(c.a, c.b), 0) << test::Utf(c.a) << " < " << test::Utf(c.b);
    EXPECT_GT(CompareDirectoryText(c.b, c.a), 0) << test::Utf(c.b) << " > " << test::Utf(c.a);
  }
  EXPECT_EQ(CompareDirectoryText(Win("ГОМЕЛЬ"), Win("ГОМЕЛЬ")), 0);

  // A missing key sorts after every present key, even one made of 0xFF bytes, and two missing keys
  // tie.
  const std::optional<std::string_view> missing;
  const std::string lowYa = Win("яяя");  // 0xFF bytes still sort before a missing key
  EXPECT_LT(CompareDirectoryKey(std::string_view(lowYa), missing), 0);
  EXPECT_LT(CompareDirectoryKey(std::string_view("~~~"), missing), 0);
  EXPECT_EQ(CompareDirectoryKey(missing, missing), 0);
}

// The fast numeric sort against a plain stable sort, on sorted, reversed, clustered and random
// keys, including keys that differ only in their high bytes.
TEST(SortIndexes, NumberSortIsAStableAscendingSort) {
  std::mt19937 random(7);
  // The same scratch serves every size and shape below.
  auto scratch = std::make_unique<SortScratch>();
  const std::vector<std::size_t> sizes = {0, 1, 2, 3, 17, 1000, 32768};
  for (std::size_t n : sizes) {
    // Shape 0 is ascending with runs of three equal keys; 1 is descending, with only bits from 20
    // upward set; 2 has five values in random order, so ties are everywhere; 3 uses full 32-bit
    // random keys.
    for (int shape = 0; shape < 4; ++shape) {
      std::vector<std::uint32_t> keys(n);
      for (std::size_t i = 0; i < n; ++i) {
        switch (shape) {
          case 0:
            keys[i] = static_cast<std::uint32_t>(i / 3);
            break;
          case 1:
            keys[i] = static_cast<std::uint32_t>(n - i) << 20;
            break;
          case 2:
            keys[i] = random() % 5;
            break;
          default:
            keys[i] = random();
            break;
        }
      }
      std::vector<std::uint16_t> list(n);
      std::iota(list.begin(), list.end(), std::uint16_t{0});
      // The expected list is the identity order stable-sorted by key, so equal keys must keep
      // ascending entry numbers.
      std::vector<std::uint16_t> expected = list;
      std::stable_sort(expected.begin(), expected.end(),
                       [&](std::uint16_t a, std::uint16_t b) { return keys[a] < keys[b]; });
      SortByNumber(
          std::span(list), [&](std::uint16_t i) { return keys[i]; }, *scratch);
      EXPECT_EQ(list, expected) << "n=" << n << " shape=" << shape;
    }
  }
}

TEST(SortIndexes, TextSortPutsMissingKeysLastAndKeepsEntryOrderOfEqualKeys) {
  const std::vector<std::optional<std::string>> keys = {
      std::nullopt, Win("ПРИЕМНАЯ"), Win("БУХГАЛТЕРИЯ"), std::nullopt, Win("ПРИЕМНАЯ"), Win("ЁЛКА"),
      "",           Win("ОТДЕЛ")};
  std::vector<std::uint16_t> list = {0, 1, 2, 3, 4, 5, 6, 7};
  auto scratch = std::make_unique<SortScratch>();
  SortByText(
      std::span(list),
      [&](std::uint16_t i) -> std::optional<std::string_view> {
        if (!keys[i]) return std::nullopt;
        return std::string_view(*keys[i]);
      },
      *scratch);
  // ЁЛКА comes first, then БУХГАЛТЕРИЯ, ОТДЕЛ and the two ПРИЕМНАЯ in entry order 1, 4. The
  // present empty text 6 follows the Cyrillic keys because its terminator is higher. The missing
  // keys 0 and 3 go last, in entry order.
  EXPECT_EQ(list, (std::vector<std::uint16_t>{5, 2, 7, 1, 4, 6, 0, 3}));
}

}  // namespace
}  // namespace vd
