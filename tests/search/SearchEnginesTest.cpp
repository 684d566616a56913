/*
 * Drives SearchState over a small directory built with DirectoryFixture and checks the lists of
 * entry indices each page returns. Each test types texts with setFieldText, sometimes shows a page
 * or clicks a column, and then compares results(page) with an expected order. The residential,
 * organisation and reverse phone pages share one set of tables but keep separate results and sort
 * modes. RecordingView turns the view calls into letters so the tests can check whether a search
 * ran and in what order its calls came. Two further tests cover refilling the tables before
 * tablesLoaded() and the cap on reverse look-up results.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "SearchFixture.h"
#include "directory/EntryMatchers.h"
#include "directory/SearchState.h"

namespace vd {
namespace {

using test::DirectoryFixture;
using test::Utf;
using test::Win;

// Entries that pass a literal 0 instead of a House word have no house, and the "КВ. 7" address
// case depends on that.
constexpr std::uint16_t House(std::uint8_t number, std::uint8_t kind = 0) {
  return MakeHouseWord(number, kind);
}

// Nine residential entries and seven organisation lines, in phone order, with the awkward cases:
// a missing street and locality, a house word of 0 with a flat number, missing organisation
// records and department names, equal phones, equal name texts.
class SearchEngines : public ::testing::Test {
 protected:
  // Localities and streets are added first so that the street ids the entries use resolve. Street
  // 99, organisations 7 and 9 and department 9 are never added, which gives the missing-record
  // cases. Entries go in ascending phone order, and the index comments are the values the expected
  // lists use.
  SearchEngines() {
    f.addLocality(1, "ЗАРЕЧЬЕ");
    f.addLocality(2, "ВАРНЕЛ");
    f.addStreet(10, 2, "ЛЕСНАЯ");
    f.addStreet(11, 2, "САДОВАЯ");
    f.addStreet(12, 1, "ПОЛЕВАЯ");

    f.addFlat(0, "ПЕТРОВ", "ИП", 11, House(5));           // 0
    f.addFlat(123, "ИВАНОВ", "ИП", 10, House(12), 5);     // 1
    f.addFlat(2345, "ИВАНОВА", "АБ", 10, House(3));       // 2
    f.addFlat(23456, "ПЕТРОИВАНОВ", "ВП", 11, House(1));  // 3
    f.addFlat(23456, "ИВАНОВ", "АБ", 12, 0, 7);           // 4
    f.addFlat(52340, "ЁЛКИН", "ИВП", 10, House(7));       // 5
    f.addFlat(70000, "ИВАНОВ-ПЕТРОВ", "ИП", 99, 0);       // 6: no such street
    f.addFlat(1234567, "АБРАМОВ", "И", 12, House(2));     // 7
    f.addFlat(2000000, "ИВАНОВ", "ИП", 11, House(9));     // 8: same name text as 1

    f.addOrganisation(1, "БОЛЬНИЦА", 10, House(1));
    f.addOrganisation(2, "АПТЕКА", 11, House(4));
    f.addOrganisation(5, "ЗАВОД", 12, 0);
    f.addDepartment(1, "ПРИЕМНАЯ");
    f.addDepartment(2, "ОТДЕЛ КАДРОВ");
    f.addDepartment(3, "БУХГАЛТЕРИЯ");
    f.addOrgLine(123, 1, 1);    // 0
    f.addOrgLine(4567, 2, 2);   // 1
    f.addOrgLine(9999, 7, 3);   // 2: no organisation record
    f.addOrgLine(20001, 1, 9);  // 3: no department name
    f.addOrgLine(23456, 5, 2);  // 4
    f.addOrgLine(50000, 9, 9);  // 5: neither
    f.addOrgLine(50000, 2, 1);  // 6
  }

  // The page's result list is copied into a vector so that EXPECT_EQ can compare and print it.
  std::vector<std::uint16_t> Results(SearchPage page) const {
    const auto list = state->results(page);
    return {list.begin(), list.end()};
  }

  // The tables hold Windows-1251 texts, so the UTF-8 test text is converted before it is set.
  void Type(SearchField field, std::string_view utf8) { state->setFieldText(field, Win(utf8)); }

  DirectoryFixture f;
  // The fixture is declared before the state, so its tables exist when SearchState is built over
  // them and still exist when it is destroyed.
  std::unique_ptr<SearchState> state = std::make_unique<SearchState>(*f.tables);
};

struct FieldCase {
  SearchField field;
  const char* text;  // UTF-8
  std::vector<std::uint16_t> expected;
};

// Every field of the page is emptied so that the previous case leaves no condition behind. A field
// that is already empty does not change, so it runs no search.
void ClearPage(SearchState& state, SearchPage page) {
  for (SearchField field : FieldsOfPage(page)) state.setFieldText(field, "");
}

TEST_F(SearchEngines, ResidentialFieldsSelectEntries) {
  using F = SearchField;
  const FieldCase cases[] = {
      {F::FlatSur, "", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {F::FlatSur, "ИВАН", {1, 2, 3, 4, 6, 8}},
      {F::FlatSur, "&ИВАН", {1, 2, 4, 6, 8}},
      {F::FlatSur, "&ИВАНОВ&", {1, 4, 8}},
      {F::FlatSur, "  ", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {F::FlatSur, "ОВ&", {0, 1, 3, 4, 6, 7, 8}},
      {F::FlatIni, "И", {0, 1, 5, 6, 7, 8}},
      {F::FlatIni, "ИП", {0, 1, 5, 6, 8}},
      {F::FlatIni, "И.П.", {0, 1, 5, 6, 8}},
      {F::FlatIni, ".", {}},
      {F::FlatPhone, "234", {2, 3, 4, 5, 7}},
      {F::FlatPhone, "&0", {0}},
      {F::FlatPhone, "2-34-56", {3, 4, 7}},
      {F::FlatPhone, "&1?3&", {1}},
      {F::FlatPhone, "ФФ", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {F::FlatAdr, "ЛЕСНАЯ", {1, 2, 5}},
      {F::FlatAdr, "ЗАРЕЧЬЕ", {4, 7}},
      {F::FlatAdr, "???", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {F::FlatAdr, "&???, ???&", {6}},
      {F::FlatAdr, "Д. 12", {1}},
      {F::FlatAdr, "КВ. 7", {}},  // no house, so the flat is not part of the address
      {F::FlatAdr, "&ЗАРЕЧЬЕ, ПОЛЕВАЯ&", {4}},
  };
  // Each case starts from a cleared page, so only its own field sets a condition.
  for (const FieldCase& c : cases) {
    ClearPage(*state, SearchPage::Flat);
    Type(c.field, c.text);
    state->showPage(SearchPage::Flat);  // an empty text changes nothing, so show the page
    EXPECT_EQ(Results(SearchPage::Flat), c.expected) << c.text;
  }
}

// The conditions on different fields must all hold. ИВАНОВ and ЛЕСНАЯ leave entries 1 and 2,
// initial А leaves only 2 (АБ), and phone 9 removes it too, because 2345 has no 9.
TEST_F(SearchEngines, ResidentialConditionsCombine) {
  Type(SearchField::FlatSur, "ИВАНОВ");
  Type(SearchField::FlatAdr, "ЛЕСНАЯ");
  EXPECT_EQ(Results(SearchPage::Flat), (std::vector<std::uint16_t>{1, 2}));
  Type(SearchField::FlatIni, "А");
  EXPECT_EQ(Results(SearchPage::Flat), (std::vector<std::uint16_t>{2}));
  Type(SearchField::FlatPhone, "9");
  EXPECT_TRUE(Results(SearchPage::Flat).empty());
}

TEST_F(SearchEngines, OrganisationFieldsSelectLines) {
  using F = SearchField;
  const FieldCase cases[] = {
      {F::OrgName, "", {0, 1, 2, 3, 4, 5, 6}},
      {F::OrgPhone, "&0", {0, 1, 2}},
      {F::OrgPhone, "0", {0, 1, 2, 3, 5, 6}},
      {F::OrgPhone, "&00123&", {0}},
      {F::OrgName, "&", {2, 5}},
      {F::OrgName, "БОЛЬН", {0, 3}},
      {F::OrgDep, "ОТДЕЛ", {1, 4}},
      {F::OrgDep, "&", {3, 5}},
      {F::OrgAddr, "ЛЕСНАЯ", {0, 3}},
      {F::OrgAddr, "???", {0, 1, 3, 4, 6}},
      {F::OrgAddr, "&", {2, 5}},
  };
  for (const FieldCase& c : cases) {
    ClearPage(*state, SearchPage::Org);
    Type(c.field, c.text);
    state->showPage(SearchPage::Org);
    EXPECT_EQ(Results(SearchPage::Org), c.expected) << c.text;
  }
  ClearPage(*state, SearchPage::Org);
  Type(F::OrgName, "АПТЕКА");
  Type(F::OrgPhone, "5");
  EXPECT_EQ(Results(SearchPage::Org), (std::vector<std::uint16_t>{1, 6}));
}

// The merged list follows phone order. At an equal phone, residential entries come before
// organisation lines: at 123 entry 1 precedes org + 0, and at 23456 entries 3 and 4 precede org +
// 4.
TEST_F(SearchEngines, ReverseLookupMergesBothKindsInPhoneOrder) {
  const std::uint16_t org = f.tables->flatCount;  // organisation line j is stored as org + j
  const FieldCase cases[] = {
      {SearchField::PhonePhone,
       "",
       {0, 1, static_cast<std::uint16_t>(org + 0), 2, static_cast<std::uint16_t>(org + 1),
        static_cast<std::uint16_t>(org + 2), static_cast<std::uint16_t>(org + 3), 3, 4,
        static_cast<std::uint16_t>(org + 4), static_cast<std::uint16_t>(org + 5),
        static_cast<std::uint16_t>(org + 6), 5, 6, 7, 8}},
      {SearchField::PhonePhone,
       "&0",
       {0, static_cast<std::uint16_t>(org + 0), static_cast<std::uint16_t>(org + 1),
        static_cast<std::uint16_t>(org + 2)}},
      {SearchField::PhonePhone, "23456", {3, 4, static_cast<std::uint16_t>(org + 4), 7}},
  };
  for (const FieldCase& c : cases) {
    Type(c.field, c.text);
    state->showPage(SearchPage::Phone);
    EXPECT_EQ(Results(SearchPage::Phone), c.expected) << c.text;
  }
  // Text with no digits sets no phone condition, so all 9 + 7 rows stay.
  Type(SearchField::PhonePhone, "АБВ");
  EXPECT_EQ(state->rowCount(SearchPage::Phone), 16u);
  // The reverse look-up switches every other slot off.
  EXPECT_EQ(PatternText(state->querySet().namePattern), "**");
  EXPECT_EQ(PatternText(state->querySet().addressPattern), "**");
}

TEST_F(SearchEngines, MatchersTestOnlyActiveConditions) {
  SearchTexts texts(*f.tables);
  texts.prepare(0);
  QuerySet query;
  SetPatternText(query.phonePattern, "**");
  SetPatternText(query.namePattern, "**");
  SetPatternText(query.subPattern, "**");
  SetPatternText(query.addressPattern, "*");  // not the no-condition value: empty texts match it
  EXPECT_TRUE(OrgEntryMatches(texts, query, 2));
  SetPatternText(query.addressPattern, "?*");
  EXPECT_FALSE(OrgEntryMatches(texts, query, 2));
  EXPECT_TRUE(OrgEntryMatches(texts, query, 0));
  SetPatternText(query.subPattern, Win("*ИП"));
  EXPECT_TRUE(FlatEntryMatches(texts, query, 0));
  EXPECT_FALSE(FlatEntryMatches(texts, query, 2));
}

// Column 2 sorts by name. Entries 1 and 8 have identical name texts and stay in phone order.
TEST_F(SearchEngines, ResidentialNameOrderUsesTheDirectoryCollation) {
  EXPECT_TRUE(state->clickColumn(SearchPage::Flat, 2));
  EXPECT_EQ(state->flatSortMode(), FlatSortMode::ByName);
  // ЁЛКИН, АБРАМОВ, ИВАНОВА АБ, ИВАНОВ АБ, ИВАНОВ ИП (1 then its twin 8), ИВАНОВ-ПЕТРОВ,
  // ПЕТРОВ, ПЕТРОИВАНОВ.
  EXPECT_EQ(Results(SearchPage::Flat), (std::vector<std::uint16_t>{5, 7, 2, 4, 1, 8, 6, 0, 3}));

  // Later keystrokes keep the chosen order.
  Type(SearchField::FlatSur, "ИВАН");
  // Filtering keeps the name order: entries 2, 4, 1, 8, 6 and 3 appear in the same relative order
  // as in the full list.
  EXPECT_EQ(Results(SearchPage::Flat), (std::vector<std::uint16_t>{2, 4, 1, 8, 6, 3}));

  // Column 1 brings back phone order, which matches ascending entry index because the entries were
  // added by phone.
  EXPECT_TRUE(state->clickColumn(SearchPage::Flat, 1));
  EXPECT_EQ(Results(SearchPage::Flat), (std::vector<std::uint16_t>{1, 2, 3, 4, 6, 8}));
}

TEST_F(SearchEngines, OrganisationOrdersPutMissingNamesLast) {
  EXPECT_TRUE(state->clickColumn(SearchPage::Org, 2));
  EXPECT_EQ(state->orgSortMode(), OrgSortMode::ByOrganisation);
  EXPECT_EQ(Results(SearchPage::Org), (std::vector<std::uint16_t>{1, 6, 0, 3, 4, 2, 5}));
  EXPECT_TRUE(state->clickColumn(SearchPage::Org, 3));
  EXPECT_EQ(Results(SearchPage::Org), (std::vector<std::uint16_t>{2, 1, 4, 0, 6, 3, 5}));
  EXPECT_TRUE(state->clickColumn(SearchPage::Org, 3));  // again: the same ascending order
  EXPECT_EQ(Results(SearchPage::Org), (std::vector<std::uint16_t>{2, 1, 4, 0, 6, 3, 5}));
  EXPECT_TRUE(state->clickColumn(SearchPage::Org, 1));
  EXPECT_EQ(Results(SearchPage::Org), (std::vector<std::uint16_t>{0, 1, 2, 3, 4, 5, 6}));
}

// Each update call is recorded as one letter, with S followed by the item count, so one refresh of
// six rows reads "BS6E".
class RecordingView : public ResultView {
 public:
  void beginUpdate() override { events += "B"; }
  void setItemCount(std::size_t count) override { events += "S" + std::to_string(count); }
  void endUpdate() override { events += "E"; }
  std::string events;
};

TEST_F(SearchEngines, ColumnClicksThatSortNothingDoNothing) {
  RecordingView flatView, orgView, phoneView, codesView;
  state->setView(SearchPage::Flat, &flatView);
  state->setView(SearchPage::Org, &orgView);
  state->setView(SearchPage::Phone, &phoneView);
  state->setView(SearchPage::Codes, &codesView);
  Type(SearchField::FlatSur, "ИВАН");
  EXPECT_EQ(flatView.events, "BS6E");
  EXPECT_TRUE(state->clickColumn(SearchPage::Flat, 2));

  struct Click {
    SearchPage page;
    int column;
  };
  // These clicks fall on columns that sort nothing, on -1, or on pages without sortable columns.
  // Each must return false and leave the views and sort modes alone.
  const Click idle[] = {{SearchPage::Flat, 0},  {SearchPage::Flat, 3},  {SearchPage::Flat, 4},
                        {SearchPage::Org, 0},   {SearchPage::Org, 4},   {SearchPage::Org, -1},
                        {SearchPage::Phone, 1}, {SearchPage::Phone, 2}, {SearchPage::Codes, 1}};
  flatView.events.clear();
  const auto before = Results(SearchPage::Flat);
  for (const Click& click : idle) {
    EXPECT_FALSE(state->clickColumn(click.page, click.column)) << click.column;
  }
  EXPECT_EQ(flatView.events + orgView.events + phoneView.events + codesView.events, "");
  EXPECT_EQ(state->flatSortMode(), FlatSortMode::ByName);
  // The organisation page was never clicked, so it is still in phone order.
  EXPECT_EQ(state->orgSortMode(), OrgSortMode::ByPhone);
  EXPECT_EQ(Results(SearchPage::Flat), before);
}

// setFieldText returns true only when the text changes, and only then does it search and update
// the view. showPage refreshes the view even when nothing has changed.
TEST_F(SearchEngines, OnlyARealChangeOfAFieldRunsTheSearch) {
  RecordingView view;
  state->setView(SearchPage::Flat, &view);
  EXPECT_FALSE(state->setFieldText(SearchField::FlatSur, ""));
  EXPECT_EQ(view.events, "");
  EXPECT_TRUE(state->setFieldText(SearchField::FlatSur, Win("ПЕТР")));
  EXPECT_FALSE(state->setFieldText(SearchField::FlatSur, Win("ПЕТР")));
  EXPECT_EQ(view.events, "BS3E");
  state->showPage(SearchPage::Flat);
  EXPECT_EQ(view.events, "BS3EBS3E");

  // Fields hold no more than the window lets them.
  EXPECT_TRUE(state->setFieldText(SearchField::FlatIni, "ABCDEFGH"));
  EXPECT_EQ(state->fieldText(SearchField::FlatIni), "ABCDE");
  EXPECT_TRUE(state->setFieldText(SearchField::FlatPhone, "123456789012"));
  EXPECT_EQ(state->fieldText(SearchField::FlatPhone), "1234567890");
  EXPECT_TRUE(state->setFieldText(SearchField::CodesTown, std::string(80, 'A')));
  EXPECT_EQ(state->fieldText(SearchField::CodesTown).size(), 50u);
}

TEST_F(SearchEngines, PagesKeepTheirOwnResults) {
  Type(SearchField::FlatSur, "ПЕТР");
  Type(SearchField::PhonePhone, "");
  state->showPage(SearchPage::Phone);
  EXPECT_EQ(state->rowCount(SearchPage::Flat), 3u);
  EXPECT_EQ(state->rowCount(SearchPage::Phone), 16u);
  // ПЕТР finds entries 0, 3 and 6, so row 1 is entry 3. Its stored surname and initials show as
  // the surname followed by dotted initials.
  EXPECT_EQ(Utf(state->row(SearchPage::Flat, 1).columns[1]), "ПЕТРОИВАНОВ В.П.");
}

// Tables refilled with the same counts but other texts: the searches after tablesLoaded() match
// the new texts, and no stale text finds a row that shows another.
TEST(SearchReload, SameSizeReloadMatchesTheNewTexts) {
  DirectoryFixture f;
  f.addFlat(100, "ААА", "ИП");
  f.addFlat(200, "ВВВ", "ИП");
  f.addOrganisation(1, "АПТЕКА");
  f.addDepartment(1, "ПРИЕМНАЯ");
  f.addOrgLine(300, 1, 1);
  SearchState state(*f.tables);
  state.setFieldText(SearchField::FlatSur, Win("ААА"));
  state.setFieldText(SearchField::OrgName, Win("АПТЕКА"));
  ASSERT_EQ(state.rowCount(SearchPage::Flat), 1u);
  ASSERT_EQ(state.rowCount(SearchPage::Org), 1u);

  // Setting the counts back to zero makes the fixture overwrite the same entry slots. The
  // organisation count is private and is not reset, so ЗАВОД goes into slot 1 and
  // OrganisationById[1] is pointed at it. The department table is left unchanged.
  f.tables->flatCount = 0;
  f.tables->orgEntryCount = 0;
  f.addFlat(100, "БББ", "ИП");
  f.addFlat(200, "ВВВ", "ИП");
  f.addOrganisation(1, "ЗАВОД");
  f.addOrgLine(300, 1, 1);
  // tablesLoaded() is called after the refill and before any further search, so the searches in
  // the cases below match the new texts.
  state.tablesLoaded();

  struct Case {
    SearchField field;
    SearchPage page;
    const char* text;
    std::vector<std::uint16_t> expected;
  };
  const Case cases[] = {
      {SearchField::FlatSur, SearchPage::Flat, "ААА", {}},
      {SearchField::FlatSur, SearchPage::Flat, "БББ", {0}},
      {SearchField::FlatSur, SearchPage::Flat, "ВВВ", {1}},
      {SearchField::OrgName, SearchPage::Org, "АПТЕКА", {}},
      {SearchField::OrgName, SearchPage::Org, "ЗАВОД", {0}},
  };
  for (const Case& c : cases) {
    state.setFieldText(c.field, Win(c.text));
    state.showPage(c.page);
    const auto list = state.results(c.page);
    EXPECT_EQ(std::vector<std::uint16_t>(list.begin(), list.end()), c.expected) << c.text;
  }
  state.setFieldText(SearchField::FlatSur, Win("БББ"));
  EXPECT_EQ(Utf(state.row(SearchPage::Flat, 0).columns[1]), "БББ И.П.");
}

// There are 29999 entries with phones 0 to 29998, plus 5 organisation lines with phones 10 to 14,
// which makes 30004 candidates. Only the first organisation line (index 29999) is kept. The kept
// rows are sorted by phone, so it lands right after entry 10, which has the same phone.
TEST(SearchCap, ReverseLookupKeepsTheFirstThirtyThousandMatches) {
  DirectoryFixture f;
  for (std::uint32_t i = 0; i < 29999; ++i) f.addFlat(i, "A", "B");
  for (std::uint32_t j = 0; j < 5; ++j) f.addOrgLine(10 + j, 1, 1);
  SearchState state(*f.tables);
  state.showPage(SearchPage::Phone);
  ASSERT_EQ(state.rowCount(SearchPage::Phone), PhoneSearchCap);
  const auto list = state.results(SearchPage::Phone);
  // Organisation line 0 (phone 10) made it and sorts among the residential 10s; lines 1 to 4
  // were dropped.
  EXPECT_EQ(list[10], 10);
  EXPECT_EQ(list[11], 29999);
  EXPECT_EQ(std::count_if(list.begin(), list.end(), [](std::uint16_t v) { return v >= 29999; }), 1);
  // The last row's caption is 30000, which is not the phone of its entry (29998).
  EXPECT_EQ(state.row(SearchPage::Phone, PhoneSearchCap - 1).caption, "30000");

  // The residential and organisation pages are not capped.
  f.addOrgLine(20, 1, 1);
  state.showPage(SearchPage::Flat);
  EXPECT_EQ(state.rowCount(SearchPage::Flat), 29999u);
}

}  // namespace
}  // namespace vd
