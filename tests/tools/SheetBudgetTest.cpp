// Sheets shaped to cost far more than they weigh: each is refused with a message that names the
// limit it passed, before memory fills, whether it comes as CSV, .xlsx or .ods. Every such sheet
// is built here, a few lines each, at the smallest size that passes its limit.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "sheets/SheetBudget.h"
#include "sheets/SpreadsheetCells.h"
#include "tables/Csv.h"
#ifdef VD_TEST_WORKBOOKS
#include "WorkbookBytes.h"
#endif

namespace vd::dialumdb {
namespace {

using Fields = std::vector<std::string>;

std::string Lines(std::size_t count, const std::string& line) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += line + "\n";
  return text;
}

struct RefusedSheet {
  const char* shape;
  std::function<std::string()> make;
  const char* limit;  // what the message says
};

TEST(SheetBudget, CsvBeyondALimitIsRefusedNamingIt) {
  const RefusedSheet sheets[] = {
      {"a header of more columns than a sheet has",
       [] { return std::string(kSheetColumnLimit, ';') + "\n"; }, "columns 1 to 16384"},
      {"one cell longer than a spreadsheet cell holds",
       [] { return "a,b\n1," + std::string(kCellTextLimit + 1, 'x') + "\n"; },
       "a cell holds more than"},
      {"rows of nothing but separators up to their last cell",
       [] {
         return "a;b\n" + Lines(kSheetFieldLimit / kSheetColumnLimit,
                                std::string(kSheetColumnLimit - 1, ';') + "x");
       },
       "cells wide in all"},
      {"more text than a town's sheet holds",
       [] { return "a,b\n" + Lines(kSheetTextLimit / 30000 + 1, "1," + std::string(30000, 'x')); },
       "MiB of text in all"},
  };
  for (const RefusedSheet& sheet : sheets) {
    SCOPED_TRACE(sheet.shape);
    Diagnostics diagnostics;
    EXPECT_FALSE(ParseCsv(sheet.make(), "t.csv", diagnostics).has_value());
    ASSERT_EQ(diagnostics.items().size(), 1u);
    EXPECT_NE(diagnostics.items()[0].message.find(sheet.limit), std::string::npos)
        << diagnostics.items()[0].message;
  }
}

// Blank lines are left out as they are read and are not charged to the budget (more of them than
// the rows may be cells wide in all), yet they count for the line numbers.
TEST(SheetBudget, CsvBlankLinesCostNothingButCountAsLines) {
  Diagnostics diagnostics;
  const auto table =
      ParseCsv("a,b\n" + std::string(kSheetFieldLimit + 1, '\n') + "1,2\n", "t.csv", diagnostics);
  ASSERT_TRUE(table.has_value());
  ASSERT_EQ(table->records.size(), 1u);
  EXPECT_EQ(table->records[0].fields, (Fields{"1", "2"}));
  EXPECT_EQ(table->records[0].line, kSheetFieldLimit + 3);
}

// Lines ended by a lone CR, as old Mac programs end them, are lines; a CR LF is one line end, and
// the row numbers count each, as a spreadsheet does (a line break inside quotes starts no row).
TEST(SheetBudget, CsvLinesEndedByALoneCarriageReturn) {
  struct Case {
    const char* text;
    Fields header;
    std::vector<std::pair<std::size_t, Fields>> records;
  } cases[] = {
      {"id,name\r1,A\r\r2,B", {"id", "name"}, {{2, {"1", "A"}}, {4, {"2", "B"}}}},
      {"id,name\r1,\"x\ry\"\r2,B\r", {"id", "name"}, {{2, {"1", "x\ry"}}, {3, {"2", "B"}}}},
      {"sep=;\rid;name\r1;A,B\r\n2;C", {"id", "name"}, {{3, {"1", "A,B"}}, {4, {"2", "C"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Diagnostics diagnostics;
    const auto table = ParseCsv(c.text, "t.csv", diagnostics);
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(table->header.fields, c.header);
    ASSERT_EQ(table->records.size(), c.records.size());
    for (std::size_t i = 0; i < c.records.size(); ++i) {
      EXPECT_EQ(table->records[i].line, c.records[i].first);
      EXPECT_EQ(table->records[i].fields, c.records[i].second);
    }
  }
}

#ifdef VD_TEST_WORKBOOKS

using vd::test::OdsOf;
using vd::test::Repeated;
using vd::test::XlsxOf;

std::string InlineCell(const std::string& reference, const std::string& text) {
  return "<c r=\"" + reference + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}
std::string OdsCell(const std::string& paragraph, const std::string& repeated = "1") {
  return "<table:table-cell table:number-columns-repeated=\"" + repeated + "\"><text:p>" +
         paragraph + "</text:p></table:table-cell>";
}

// The first sheet of a workbook, as the tests here build them.
std::optional<CsvTable> FirstSheet(const std::string& bytes, bool ods, std::string& problem) {
  auto sheets = ods ? OdsSheets(bytes, problem) : XlsxSheets(bytes, problem);
  if (!sheets || sheets->empty()) return std::nullopt;
  return std::move(sheets->front().table);
}

struct RefusedWorkbook {
  const char* shape;
  std::function<std::string()> make;
  bool ods;
  const char* limit;
};

TEST(SheetBudget, WorkbooksBeyondALimitAreRefusedNamingIt) {
  const RefusedWorkbook workbooks[] = {
      {"one cell at the last column in each row",
       [] {
         std::string rows;
         for (std::size_t r = 1; r <= kSheetFieldLimit / kSheetColumnLimit + 1; ++r) {
           const std::string n = std::to_string(r);
           rows += "<row r=\"" + n + "\">" + InlineCell("XFD" + n, "x") + "</row>";
         }
         return XlsxOf(rows);
       },
       false, "cells wide in all"},
      {"one long shared string in every cell",
       [] {
         const std::string cell = "<c t=\"s\"><v>0</v></c>";
         const std::size_t cells = kSheetTextLimit / 9000 + 1;
         return XlsxOf(Lines(cells / 10 + 1, "<row>" + Repeated(cell, 10) + "</row>"),
                       "<si><t>" + std::string(9000, 'x') + "</t></si>");
       },
       false, "MiB of text in all"},
      {"more shared strings than cells",
       [] {
         return XlsxOf("<row>" + InlineCell("A1", "a") + "</row>",
                       Repeated("<si/>", kSheetCellLimit + 1));
       },
       false, "shared strings"},
      {"an inline text longer than a cell holds",
       [] {
         return XlsxOf("<row>" + InlineCell("A1", std::string(kCellTextLimit + 1, 'x')) + "</row>");
       },
       false, "a cell holds more than"},
      {"a part that inflates past the workbook's budget",
       [] { return XlsxOf(std::string(kWorkbookInflatedLimit, ' ')); }, false,
       "MiB that the parts of a workbook may take"},
      {"spaces written as counts",
       [] {
         return OdsOf("<table:table-row>" +
                      OdsCell(Repeated("<text:s text:c=\"1000\"/>", kCellTextLimit / 1000 + 1)) +
                      "</table:table-row>");
       },
       true, "a cell holds more than"},
      {"a long cell repeated across the row and down",
       [] {
         const std::string rows = std::to_string(kSheetTextLimit / (1000 * kSheetColumnLimit) + 1);
         return OdsOf("<table:table-row table:number-rows-repeated=\"" + rows + "\">" +
                      OdsCell(std::string(1000, 'x'), std::to_string(kSheetColumnLimit)) +
                      "</table:table-row>");
       },
       true, "MiB of text in all"},
      {"a short cell repeated across the row and down",
       [] {
         return OdsOf("<table:table-row table:number-rows-repeated=\"1000\">" +
                      OdsCell("x", std::to_string(kSheetColumnLimit)) + "</table:table-row>");
       },
       true, "cells that hold text"},
      {"a long cell merged across its row",
       [] {
         return XlsxOf("<row r=\"1\">" + InlineCell("A1", std::string(30000, 'x')) +
                       "</row><mergeCell ref=\"A1:XFD1\"/>");
       },
       false, "MiB of text in all"},
      {"one merged range laid over a row again and again",
       [] {
         return XlsxOf("<row r=\"1\">" + InlineCell("A1", "x") + "</row>" +
                       Repeated("<mergeCell ref=\"A1:C1\"/>", kSheetCellLimit / 3 + 1));
       },
       false, "merged cells cover more than"},
      {"more merged ranges than a sheet has cells for",
       [] { return XlsxOf(Repeated("<mergeCell ref=\"A1:B1\"/>", kSheetCellLimit / 2 + 1)); },
       false, "merged cells cover more than"},
      {"sheets that each keep to the budget, but not together",
       [] {
         // Two sheets of 20 MiB of text each.
         const std::string sheet = "<table:table-row table:number-rows-repeated=\"20\">" +
                                   OdsCell(std::string(1024, 'x'), "1024") + "</table:table-row>";
         return OdsOf(sheet + "</table:table><table:table table:name=\"2\">" + sheet);
       },
       true, "MiB of text in all"},
  };
  for (const RefusedWorkbook& workbook : workbooks) {
    SCOPED_TRACE(workbook.shape);
    std::string problem;
    const std::string bytes = workbook.make();
    const auto table = FirstSheet(bytes, workbook.ods, problem);
    EXPECT_FALSE(table.has_value());
    EXPECT_NE(problem.find(workbook.limit), std::string::npos) << problem;
  }
}

// A workbook may give a row again after later ones: its cells join that row, in the row's place.
TEST(SheetBudget, XlsxRowsGivenOutOfOrderAreJoined) {
  const std::string rows = "<row r=\"3\">" + InlineCell("A3", "a3") + "</row>" + "<row r=\"2\">" +
                           InlineCell("B2", "b2") + "</row>" + "<row r=\"3\">" +
                           InlineCell("C3", "c3") + "</row>";
  std::string problem;
  const auto table = FirstSheet(XlsxOf(rows), false, problem);
  ASSERT_TRUE(table.has_value()) << problem;
  EXPECT_EQ(table->header.line, 2u);
  EXPECT_EQ(table->header.fields, (Fields{"", "b2"}));
  ASSERT_EQ(table->records.size(), 1u);
  EXPECT_EQ(table->records[0].line, 3u);
  EXPECT_EQ(table->records[0].fields, (Fields{"a3", "", "c3"}));
}

// The parser reads a part in chunks: a fault far past the first one still comes with a reason
// and the line it is on.
TEST(SheetBudget, OdsFaultPastTheFirstChunkHasAReason) {
  const std::string row = "<table:table-row>" + OdsCell("x") + "</table:table-row>\n";
  const struct {
    const char* fault;
    std::string rows;
  } cases[] = {
      {"a wrong end tag", Repeated(row, 5000) + "<table:table-row></table:wrong>"},
      {"an attribute of megabytes",
       Repeated(row, 5000) + "<table:table-row a=\"" + std::string(11'000'000, 'x') + "\">"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    std::string problem;
    EXPECT_FALSE(FirstSheet(OdsOf(c.rows), true, problem).has_value());
    EXPECT_NE(problem.find("content.xml is not well-formed XML (line 50"), std::string::npos)
        << problem;
  }
}

#endif

}  // namespace
}  // namespace vd::dialumdb
