// Ё and Е as one letter: the folding the look-ups use by default, and the exact comparison that
// must stay exactly as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "SearchFixture.h"
#include "directory/DialingCodes.h"
#include "directory/SearchState.h"

namespace vd {
namespace {

using test::DirectoryFixture;
using test::Win;

class LetterMatchingTest : public ::testing::Test {
 protected:
  LetterMatchingTest() {
    f.addLocality(1, "ПОСЁЛОК");
    f.addStreet(10, 1, "ЛЕСНАЯ");
    f.addStreet(11, 1, "ЛЁСНАЯ");
    f.addFlat(100, "КОВАЛЁВ", "ИП", 10, MakeHouseWord(1, 0));  // 0
    f.addFlat(200, "КОВАЛЕВ", "АБ", 11, MakeHouseWord(2, 0));  // 1
    f.addFlat(300, "КОВАЛЕВСКИЙ", "ИЁ", 10, 0);                // 2
    f.addFlat(400, "ЁЛКИН", "ЕП", 11, 0);                      // 3
    f.addOrganisation(1, "ОБЪЕДИНЁННАЯ РЕДАКЦИЯ");
    f.addOrganisation(2, "ОБЪЕДИНЕННЫЙ СКЛАД");
    f.addDepartment(1, "ПРИЁМНАЯ");
    f.addOrgLine(500, 1, 1);  // 0
    f.addOrgLine(600, 2, 1);  // 1
    BuildDialingCodes(*f.tables);
  }

  std::vector<std::uint16_t> Find(LetterMatching letters, SearchField field, const char* utf8) {
    SearchState state(*f.tables);
    state.setLetterMatching(letters);
    state.setFieldText(field, Win(utf8));
    const SearchPage page = PageOfField(field);
    state.showPage(page);
    const auto list = state.results(page);
    return {list.begin(), list.end()};
  }

  DirectoryFixture f;
};

struct Case {
  SearchField field;
  const char* query;
  std::vector<std::uint16_t> folded;  // with Ё as Е
  std::vector<std::uint16_t> exact;
};

TEST_F(LetterMatchingTest, YoAndYeAreOneLetterUnlessExact) {
  const Case cases[] = {
      // Anywhere in the surname, and anchored at its start (found through the surname index).
      {SearchField::FlatSur, "КОВАЛЕВ", {0, 1, 2}, {1, 2}},
      {SearchField::FlatSur, "КОВАЛЁВ", {0, 1, 2}, {0}},
      {SearchField::FlatSur, "&КОВАЛЕВ&", {0, 1}, {1}},
      {SearchField::FlatSur, "&ЕЛК", {3}, {}},
      {SearchField::FlatSur, "КОВАЛЁ?&", {0, 1}, {0}},
      {SearchField::FlatIni, "И.Е.", {2}, {}},
      {SearchField::FlatIni, "Ё.П.", {3}, {}},
      {SearchField::FlatAdr, "ПОСЕЛОК, ЛЕСНАЯ", {0, 1, 2, 3}, {}},
      {SearchField::FlatAdr, "ЛЁСНАЯ", {0, 1, 2, 3}, {1, 3}},
      {SearchField::OrgName, "ОБЪЕДИНЕНН", {0, 1}, {1}},
      {SearchField::OrgDep, "&ПРИЕМНАЯ&", {0, 1}, {}},
      {SearchField::PhonePhone, "500", {4}, {4}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Find(LetterMatching::YoAsYe, c.field, c.query), c.folded) << c.query;
    EXPECT_EQ(Find(LetterMatching::Exact, c.field, c.query), c.exact) << c.query << " exact";
  }
}

TEST_F(LetterMatchingTest, TownCodesFoldTheTownNames) {
  // The built-in table writes no Ё; one town of it is renamed to show the folding.
  f.tables->DialingCodes[0].settlement = f.keep("БРЁСТ");
  EXPECT_EQ(Find(LetterMatching::YoAsYe, SearchField::CodesTown, "&БРЕСТ&"),
            std::vector<std::uint16_t>{0});
  EXPECT_EQ(Find(LetterMatching::YoAsYe, SearchField::CodesTown, "&БРЁСТ&"),
            std::vector<std::uint16_t>{0});
  EXPECT_EQ(Find(LetterMatching::Exact, SearchField::CodesTown, "&БРЕСТ&"),
            std::vector<std::uint16_t>{});
}

// Switching the matching on the same state rebuilds nothing wrongly: each mode keeps its texts.
TEST_F(LetterMatchingTest, SwitchingBackAndForthKeepsEachModeExact) {
  SearchState state(*f.tables);
  const auto find = [&](LetterMatching letters) {
    state.setLetterMatching(letters);
    state.showPage(SearchPage::Flat);
    return state.rowCount(SearchPage::Flat);
  };
  state.setFieldText(SearchField::FlatSur, Win("&КОВАЛЕВ&"));
  EXPECT_EQ(find(LetterMatching::YoAsYe), 2u);
  EXPECT_EQ(find(LetterMatching::Exact), 1u);
  EXPECT_EQ(find(LetterMatching::YoAsYe), 2u);
  EXPECT_EQ(state.letterMatching(), LetterMatching::YoAsYe);
}

}  // namespace
}  // namespace vd
