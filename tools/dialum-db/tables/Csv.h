// Comma-separated tables as spreadsheets write them (or semicolon-separated, as spreadsheets set up
// for a Russian locale do; the header row decides): a header row, fields quoted with " when they
// hold a comma, a quote or a line break ("" inside quotes is one quote), CRLF, LF or lone CR line
// ends (old Mac programs end lines so), and an optional UTF-8 byte-order mark at the start. A
// cell that a spreadsheet would run as a formula (it starts with =, +, -, @, a tab or a carriage
// return) is written after an apostrophe, which shows it as text, and read back without it. What
// a table keeps is charged to the sheet's budget (SheetBudget.h) as it is read.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/CsvRow.h"
#include "tables/Diagnostics.h"

namespace vd::dialumdb {

struct CsvRecord {
  std::size_t line = 0;  // where the record starts
  std::vector<std::string> fields;
  // What only a workbook knows: cells it holds as dates or times (1-based column -> the value as
  // the sheet shows it), and whether the row is hidden.
  std::map<std::size_t, std::string> dates;
  bool hidden = false;
};

struct CsvTable {
  CsvRecord header;
  std::vector<CsvRecord> records;       // blank lines and rows of empty fields are left out
  std::set<std::size_t> hiddenColumns;  // 1-based, from a workbook
  std::string sheet;                    // the workbook's sheet it was read from
};

// nullopt (with an error reported) when the text is not a well-formed table.
std::optional<CsvTable> ParseCsv(std::string_view text, const std::string& fileName,
                                 Diagnostics& diagnostics);

// Rows are written with the one writer every part shares: AppendCsvRow, commas, line feeds.
using vd::AppendCsvRow;

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

}  // namespace vd::dialumdb
