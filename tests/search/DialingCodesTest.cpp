/*
 * Tests the dialing-code table that BuildDialingCodes fills into DirectoryTables, and the Codes
 * page of SearchState that searches it. Test strings are UTF-8 and pass through Win and Utf to and
 * from the tables' encoding. The fixture's Towns helper sets the town field, shows the Codes page
 * and returns each row's settlement column. Checks cover fixed rows, the shape of every mask and
 * of the block holding them, how town queries pick rows, and that an unbuilt table gives no rows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SearchFixture.h"
#include "directory/DialingCodes.h"
#include "directory/SearchState.h"

namespace vd {
namespace {

using test::Utf;
using test::Win;

class DialingCodes : public ::testing::Test {
 protected:
  // Members are initialised before this body, so state is created over empty tables. It must read
  // the tables when a page is shown in order to see the built rows.
  DialingCodes() { BuildDialingCodes(*tables); }

  std::vector<std::string> Towns(std::string_view utf8Query) {
    state->setFieldText(SearchField::CodesTown, Win(utf8Query));
    state->showPage(SearchPage::Codes);
    std::vector<std::string> towns;
    for (std::size_t r = 0; r < state->rowCount(SearchPage::Codes); ++r) {
      // Column 1 is the settlement; column 2 holds the mask.
      towns.push_back(Utf(state->row(SearchPage::Codes, r).columns[1]));
    }
    return towns;
  }

  std::unique_ptr<DirectoryTables> tables = std::make_unique<DirectoryTables>();
  std::unique_ptr<SearchState> state = std::make_unique<SearchState>(*tables);
};

TEST_F(DialingCodes, TellingRowsReadAsPublished) {
  ASSERT_EQ(tables->codeCount, 126);
  struct Row {
    int number;  // from 1
    const char* region;
    const char* settlement;
    const char* mask;
  };
  // Rows 1 to 6 use a different placeholder byte from the later rows, as the next test checks.
  const Row rows[] = {
      {1, "БРЕСТСКАЯ", "БРЕСТ", "( 0 ) 162 хххххх"},
      {6, "БРЕСТСКАЯ", "ЖАБИНКА", "( 0 ) 1641 ххххх"},
      {7, "БРЕСТСКАЯ", "ИВАНОВО", "( 0 ) 1652 xxxxx"},
      {16, "ВИТЕБСКАЯ", "ВИТЕБСК", "( 0 ) 212 xxxxxx"},
      {27, "ВИТЕБСКАЯ", "НОВОПОЛОЦК", "( 0 ) 214 xxxxxx"},
      {29, "ВИТЕБСКАЯ", "ПОЛОЦК", "( 0 ) 214 xxxxxx"},
      {38, "ГОМЕЛЬСКАЯ", "ГОМЕЛЬ", "( 0 ) 232 xxxxxx"},
      {39, "ГОМЕЛЬСКАЯ", "ГОМЕЛЬ", "( 0 ) 2322 xxxxx"},
      {60, "ГРОДНЕНСКАЯ", "ГРОДНО", "( 0 ) 1522 xxxxx"},
      {61, "ГРОДНЕНСКАЯ", "ГРОДНО", "( 0 ) 152 xxxxxx"},
      {78, "МИНСКАЯ", "МИНСК", "( 0 ) 17 xxxxxxx"},
      {90, "МИНСКАЯ", "МАРЬИНА ГОРКА", "( 0 ) 1713 xxxxx"},
      {92, "МИНСКАЯ", "МЯДЕЛЬ", "( 0 ) 1797 xxxxx"},
      {93, "МИНСКАЯ", "НАРОЧЬ", "( 0 ) 1797 xxxxx"},
      {96, "МИНСКАЯ", "ПУХОВИЧИ", "( 0 ) 1713 xxxxx"},
      {97, "МИНСКАЯ", "ВАРНЕЛ", "( 0 ) 1778 xxxxx"},
      {104, "МОГИЛЕВСКАЯ", "МОГИЛЕВ", "( 0 ) 222 xxxxxx"},
      {106, "МОГИЛЕВСКАЯ", "БОБРУЙСК", "( 0 ) 2251 xxxxx"},
      {107, "МОГИЛЕВСКАЯ", "БОБРУЙСК", "( 0 ) 225 xxxxxx"},
      {125, "МОГИЛЕВСКАЯ", "ШКЛОВ", "( 0 ) 2239 xxxxx"},
      {126, "БРЕСТСКАЯ", "СТОЛИН", "( 0 ) 1655 xxxxx"},
  };
  for (const Row& row : rows) {
    // Row numbers count from 1, while the table counts from 0.
    const DialingCode& code = tables->DialingCodes[row.number - 1];
    EXPECT_EQ(Utf(code.region), row.region) << row.number;
    EXPECT_EQ(Utf(code.settlement), row.settlement) << row.number;
    EXPECT_EQ(Utf(code.mask), row.mask) << row.number;
  }
}

TEST_F(DialingCodes, MasksKeepTheirPlaceholderBytesAndShape) {
  std::map<std::string, int> regionsSeen;
  std::map<std::string, int> masksOfVarnelRegion;
  for (std::size_t i = 0; i < tables->codeCount; ++i) {
    const std::string mask(tables->DialingCodes[i].mask);
    // Each mask is 16 bytes: six for "( 0 ) ", then code, blank and placeholders. For example,
    // "162" plus six placeholders is 3 + 6 = 9, and 6 + 9 + 1 = 16.
    ASSERT_EQ(mask.size(), 16u) << i;
    EXPECT_EQ(mask.substr(0, 6), "( 0 ) ") << i;
    const std::size_t blank = mask.find(' ', 6);
    ASSERT_NE(blank, std::string::npos);
    const std::string code = mask.substr(6, blank - 6);
    const std::string placeholders = mask.substr(blank + 1);
    EXPECT_EQ(code.size() + placeholders.size(), 9u) << i;
    EXPECT_TRUE(std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; }));
    // The first six rows use byte 0xF5; the rest use ASCII 'x'.
    const char placeholder = i < 6 ? '\xF5' : 'x';
    EXPECT_EQ(placeholders, std::string(placeholders.size(), placeholder)) << i;
    ++regionsSeen[Utf(tables->DialingCodes[i].region)];
    // Four-digit codes starting with 17 are counted so that 1778 can be shown to belong to one row
    // only.
    if (code.size() == 4 && code.substr(0, 2) == "17") ++masksOfVarnelRegion[code];
  }
  EXPECT_EQ(regionsSeen["БРЕСТСКАЯ"], 16);
  EXPECT_EQ(regionsSeen["МИНСКАЯ"], 26);
  EXPECT_EQ(masksOfVarnelRegion["1778"], 1);  // the directory's own town has a code of its own

  const std::string_view first = tables->DialingCodes[0].mask;
  EXPECT_EQ(std::count(first.begin(), first.end(), '\xF5'), 6);
  EXPECT_EQ(std::count(first.begin(), first.end(), 'x'), 0);
  const std::string_view seventh = tables->DialingCodes[6].mask;
  EXPECT_EQ(std::count(seventh.begin(), seventh.end(), 'x'), 5);

  // The block ends in one 0xFF where a further row would begin.
  const std::string_view block = DialingCodeBlock();
  EXPECT_EQ(block.back(), '\xFF');
  EXPECT_EQ(block[block.size() - 2], '\0');
  EXPECT_EQ(std::count(block.begin(), block.end(), '\0'), 3 * 126);
}

TEST_F(DialingCodes, TownSearchListsRowsInTableOrder) {
  // An empty query lists all 126 rows in table order.
  EXPECT_EQ(Towns(""), [&] {
    std::vector<std::string> all;
    for (std::size_t i = 0; i < 126; ++i) all.push_back(Utf(tables->DialingCodes[i].settlement));
    return all;
  }());
  // The caption is the 1-based row number.
  EXPECT_EQ(state->row(SearchPage::Codes, 0).caption, "1");
  EXPECT_EQ(state->row(SearchPage::Codes, 125).caption, "126");

  EXPECT_EQ(Towns("ГОМЕЛЬ"), (std::vector<std::string>{"ГОМЕЛЬ", "ГОМЕЛЬ"}));
  EXPECT_EQ(Utf(state->row(SearchPage::Codes, 1).columns[2]), "( 0 ) 2322 xxxxx");
  // '&' at either end anchors the query to that end of the name; results holds 0-based indices, so
  // 59 is row 60.
  EXPECT_EQ(Towns("&ГРОДНО&"), (std::vector<std::string>{"ГРОДНО", "ГРОДНО"}));
  EXPECT_EQ(state->results(SearchPage::Codes)[0], 59);
  // Without '&', the query matches anywhere in the name.
  EXPECT_EQ(Towns("ГОРОД"), (std::vector<std::string>{"ГОРОДОК", "СЛАВГОРОД"}));
  EXPECT_EQ(Towns("МИНСК"), (std::vector<std::string>{"МИНСК"}));
  EXPECT_EQ(Towns("&Б"),
            (std::vector<std::string>{"БРЕСТ", "БАРАНОВИЧИ", "БЕРЕЗА", "БЕШЕНКОВИЧИ", "БРАСЛАВ",
                                      "БУДА-КОШЕЛЕВО", "БРАГИН", "БЕРЕСТОВИЦА", "БЕРЕЗИНО",
                                      "БОРИСОВ", "БЕЛЫНИЧИ", "БОБРУЙСК", "БОБРУЙСК", "БЫХОВ"}));
  EXPECT_EQ(Towns("О&"), (std::vector<std::string>{"ИВАНОВО", "ЛИОЗНО", "СЕННО", "ШУМИЛИНО",
                                                   "БУДА-КОШЕЛЕВО", "ГРОДНО", "ГРОДНО", "ВОРОНОВО",
                                                   "ДЯТЛОВО", "БЕРЕЗИНО", "ЖОДИНО", "МОЛОДЕЧНО"}));
  EXPECT_EQ(state->results(SearchPage::Codes).back(), 90);  // МОЛОДЕЧНО is row 91
  // The blank is matched as a character like any other.
  EXPECT_EQ(Towns("А Г"), (std::vector<std::string>{"МАРЬИНА ГОРКА"}));
  EXPECT_EQ(Towns("-"), (std::vector<std::string>{"БУДА-КОШЕЛЕВО"}));
  EXPECT_TRUE(Towns("БРЕСТСКАЯ").empty());  // only the settlement is searched
  EXPECT_TRUE(Towns("1778").empty());
  // "**" matches every row.
  EXPECT_EQ(Towns("**").size(), 126u);
  // The codes list has no column clicks: it is never sorted.
  EXPECT_FALSE(state->clickColumn(SearchPage::Codes, 2));
}

// Without BuildDialingCodes the table is empty, so the page shows no rows.
TEST(DialingCodesBeforeBuilding, TownSearchFindsNothing) {
  auto tables = std::make_unique<DirectoryTables>();
  SearchState state(*tables);
  state.showPage(SearchPage::Codes);
  EXPECT_EQ(state.rowCount(SearchPage::Codes), 0u);
}

}  // namespace
}  // namespace vd
