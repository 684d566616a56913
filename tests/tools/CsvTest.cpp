/*
 * Tests the CSV reader and writer used for the source tables. ParseCsv takes the whole text and a
 * file name for diagnostics and gives a header plus records, each record keeping its fields and
 * its line number. AppendCsvRow quotes and marks cells so that ParseCsv reads them back unchanged,
 * which the round-trip tests check both on tricky text and on cells that a spreadsheet would
 * otherwise run as formulas.
 */
#include <gtest/gtest.h>

#include "tables/Csv.h"

namespace vd::dialumdb {
namespace {

using Fields = std::vector<std::string>;

TEST(Csv, ReadsWhatSpreadsheetsWrite) {
  Diagnostics diagnostics;
  const auto table = ParseCsv(
      "\xEF\xBB\xBFid,name\r\n"
      "1,\"ИВАНОВ, ИП\"\r\n"
      "\r\n"
      "2,\"КАФЕ \"\"ЗАРЯ\"\"\"\r\n"
      ",\n"
      "3,\"ДВЕ\nСТРОКИ\"\n"
      "4,\"\"\n"
      "5,last line without its line feed",
      "t.csv", diagnostics);
  ASSERT_TRUE(table.has_value());
  EXPECT_FALSE(diagnostics.hasErrors());
  EXPECT_EQ(table->header.fields, (Fields{"id", "name"}));
  ASSERT_EQ(table->records.size(), 5u);
  EXPECT_EQ(table->records[0].fields, (Fields{"1", "ИВАНОВ, ИП"}));
  EXPECT_EQ(table->records[0].line, 2u);
  EXPECT_EQ(table->records[1].fields, (Fields{"2", "КАФЕ \"ЗАРЯ\""}));
  EXPECT_EQ(table->records[1].line, 4u);
  EXPECT_EQ(table->records[2].fields, (Fields{"3", "ДВЕ\nСТРОКИ"}));
  EXPECT_EQ(table->records[2].line, 6u);
  EXPECT_EQ(table->records[3].fields, (Fields{"4", ""}));
  EXPECT_EQ(table->records[3].line, 7u) << "a quoted line break starts no new row";
  EXPECT_EQ(table->records[4].fields, (Fields{"5", "last line without its line feed"}));
}

// Semicolons (a Russian locale), tabs, and a separator named on a line of its own before the
// header: the lines keep their numbers.
TEST(Csv, ReadsSemicolonAndTabTables) {
  // The separator is found per text: semicolons, tabs, or a sep= line ahead of the header. A comma
  // inside the data is then plain text.
  for (const char* text : {"id;name\r\n1;\"ИВАНОВ; ИП\"\r\n2;ТОЧКА, ЗАПЯТАЯ\r\n",
                           "id\tname\n1\tИВАНОВ; ИП\n2\tТОЧКА, ЗАПЯТАЯ\n",
                           "sep=;\r\nid;name\r\n1;ИВАНОВ; ИП\r\n2;ТОЧКА, ЗАПЯТАЯ\r\n"}) {
    Diagnostics diagnostics;
    const auto table = ParseCsv(text, "t.csv", diagnostics);
    ASSERT_TRUE(table.has_value()) << text;
    EXPECT_EQ(table->header.fields, (Fields{"id", "name"}));
    ASSERT_EQ(table->records.size(), 2u) << text;
    EXPECT_EQ(table->records[1].fields, (Fields{"2", "ТОЧКА, ЗАПЯТАЯ"})) << text;
    const bool named = std::string_view(text).starts_with("sep=");
    EXPECT_EQ(table->records[1].line, named ? 4u : 3u) << text;
    // In the sep= text the first name is unquoted and holds the separator, so that record is not
    // compared.
    if (!named) {
      EXPECT_EQ(table->records[0].fields, (Fields{"1", "ИВАНОВ; ИП"})) << text;
    }
  }
}

TEST(Csv, ReportsMalformedQuotingWithItsLine) {
  struct Case {
    const char* text;
    std::size_t line, column;
  } cases[] = {
      {"a,b\n1,\"open\n2,3\n", 2, 2},
      {"a,b\n1,2\n\"x\"y,3\n", 3, 1},
  };
  for (const Case& c : cases) {
    Diagnostics diagnostics;
    EXPECT_FALSE(ParseCsv(c.text, "t.csv", diagnostics).has_value()) << c.text;
    ASSERT_EQ(diagnostics.items().size(), 1u);
    EXPECT_EQ(diagnostics.items()[0].line, c.line) << c.text;
    EXPECT_EQ(diagnostics.items()[0].column, c.column) << c.text;
  }
  Diagnostics diagnostics;
  // A text with no header row at all is an error, not an empty table.
  EXPECT_FALSE(ParseCsv("", "empty.csv", diagnostics).has_value());
  EXPECT_TRUE(diagnostics.hasErrors());
}

TEST(Csv, WrittenRowsReadBackUnchanged) {
  // Cells with a comma, quotes, a line break, nothing, or outer spaces must all survive a write
  // and a read.
  const Fields tricky = {"plain", "with, comma", "with \"quotes\"", "two\nlines", "", " padded "};
  std::string text = "h1,h2,h3,h4,h5,h6\n";
  AppendCsvRow(text, tricky);
  AppendCsvRow(text, Fields{"1", "2", "3", "4", "5", "6"});
  EXPECT_NE(text.find("\"with, comma\""), std::string::npos);
  Diagnostics diagnostics;
  const auto table = ParseCsv(text, "t.csv", diagnostics);
  ASSERT_TRUE(table.has_value());
  ASSERT_EQ(table->records.size(), 2u);
  EXPECT_EQ(table->records[0].fields, tricky);
  EXPECT_EQ(table->records[1].line, 3u) << "the line break inside a field starts no new row";
}

// A spreadsheet must show these as text, and compiling them again must give them back.
TEST(Csv, CellsThatASpreadsheetWouldRunAreWrittenAsText) {
  // Cells starting with =, +, -, @, a tab or a CR, or already starting with an apostrophe, are
  // written with one apostrophe in front. An apostrophe inside a cell and a - after the first
  // character are left alone; the CR cell is also quoted.
  const struct {
    std::string cell;
    std::string written;
  } cases[] = {
      {"=CMD|' /C CALC'!A0", "'=CMD|' /C CALC'!A0"},
      {"+7 495", "'+7 495"},
      {"-2+3", "'-2+3"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tTAB", "'\tTAB"},
      {"\r=1", "\"'\r=1\""},
      {"'=already marked", "''=already marked"},
      {"''", "'''"},
      {"'plain apostrophe", "'plain apostrophe"},
      {"O'Brien", "O'Brien"},
      {"12-3", "12-3"},
      {"Жук", "Жук"},
  };
  std::string text = "name,other\n";
  for (const auto& c : cases) {
    std::string row;
    AppendCsvRow(row, {c.cell, "x"});
    EXPECT_EQ(row, c.written + ",x\n") << c.cell;
    text += row;
  }
  Diagnostics diagnostics;
  const auto table = ParseCsv(text, "t.csv", diagnostics);
  ASSERT_TRUE(table.has_value());
  ASSERT_EQ(table->records.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Reading drops exactly one leading apostrophe, so every cell, including "''", comes back as
    // it was before writing.
    EXPECT_EQ(table->records[i].fields[0], cases[i].cell);
  }
}

}  // namespace
}  // namespace vd::dialumdb
