/*
 * Makes a sheet ready for the import. The header and the records are joined into one list of rows,
 * the blanks in every field are collapsed, and rows left with nothing are dropped. The header is
 * then looked for among the first rows, by how many known column titles each one holds. Hidden
 * columns and rows are left out unless the options ask for them, and each kind is reported.
 * HeaderScore counts the titles in the same way, over the same window of rows, but changes
 * nothing.
 */
#include "sheets/SheetLayout.h"

#include <algorithm>
#include <set>

#include "tables/CellBlanks.h"

namespace vd::dialumdb {
namespace {

// Title rows, a date line and blank rows above the header are looked past, this far down.
constexpr std::size_t kHeaderSearchRows = 20;
// A warning lists at most this many hidden row numbers and then adds ", ...".
constexpr std::size_t kListedRows = 10;

bool IsBlank(const CsvRecord& record) {
  return std::all_of(record.fields.begin(), record.fields.end(),
                     [](const std::string& field) { return field.empty(); });
}

// The expected columns' names in the form headers are compared in, made once per search rather
// than once per cell searched.
std::set<std::string> KnownTitles(std::span<const SheetColumn> expected) {
  std::set<std::string> titles;
  for (const SheetColumn& column : expected) {
    for (const std::string_view name : column.names) titles.insert(NormalisedHeader(name));
  }
  return titles;
}

// A title that appears twice counts twice. A field that normalises to nothing is never counted,
// even if the set of titles holds an empty string.
std::size_t KnownNames(const CsvRecord& record, const std::set<std::string>& titles) {
  std::size_t known = 0;
  for (const std::string& field : record.fields) {
    if (field.empty()) continue;
    const std::string title = NormalisedHeader(field);
    known += !title.empty() && titles.contains(title);
  }
  return known;
}

std::string RowList(const std::vector<std::size_t>& rows) {
  std::string list;
  for (std::size_t i = 0; i < rows.size() && i < kListedRows; ++i) {
    list += (i == 0 ? "" : ", ") + std::to_string(rows[i]);
  }
  if (rows.size() > kListedRows) list += ", ...";
  return list;
}

}  // namespace

std::size_t HeaderScore(const CsvTable& table, std::span<const SheetColumn> expected) {
  const std::set<std::string> titles = KnownTitles(expected);
  std::size_t best = KnownNames(table.header, titles);
  // The header and records 0 to 18 make the 20 rows that LayOutSheet searches, so the score and
  // the layout judge the same rows.
  for (std::size_t r = 0; r < table.records.size() && r + 1 < kHeaderSearchRows; ++r) {
    best = std::max(best, KnownNames(table.records[r], titles));
  }
  return best;
}

CsvTable LayOutSheet(const CsvTable& table, std::span<const SheetColumn> expected,
                     const std::string& file, const SheetLayoutOptions& options,
                     Diagnostics& diagnostics) {
  std::vector<CsvRecord> rows;
  rows.reserve(table.records.size() + 1);
  rows.push_back(table.header);
  rows.insert(rows.end(), table.records.begin(), table.records.end());
  for (CsvRecord& row : rows) {
    for (std::string& field : row.fields) field = CollapseBlanks(field);
  }
  // Blanks are collapsed first, so a row that holds only spaces is dropped too. Each row keeps its
  // own line number, so later reports still point at the sheet's real lines.
  std::erase_if(rows, IsBlank);

  CsvTable laidOut;
  if (rows.empty()) {
    laidOut.header.line = table.header.line;
    return laidOut;
  }
  std::size_t header = 0;
  const std::size_t searched = std::min(rows.size(), kHeaderSearchRows);
  const std::set<std::string> titles = KnownTitles(expected);
  while (header < searched && KnownNames(rows[header], titles) < 2) ++header;
  // For example, if none of the 20 searched rows holds two titles, row 0 is taken as the header,
  // and the error names its line.
  if (header == searched) {
    header = 0;
    diagnostics.Error(file, rows[0].line, 0,
                      "no row among the first " + std::to_string(searched) +
                          " names the columns the import knows, so row " +
                          std::to_string(rows[0].line) + " was taken as the header");
  }
  laidOut.header = std::move(rows[header]);
  // Hidden column numbers count from 1. Clearing a hidden column's title leaves that column
  // without a name, while its cells stay in the records.
  for (const std::size_t column : table.hiddenColumns) {
    if (options.includeHidden || column > laidOut.header.fields.size()) continue;
    std::string& title = laidOut.header.fields[column - 1];
    if (title.empty()) continue;
    diagnostics.Warning(file, laidOut.header.line, column,
                        "the column \"" + title +
                            "\" is hidden in the sheet, so it is left out; --include-hidden "
                            "imports it");
    title.clear();
  }
  std::vector<std::size_t> hidden;
  // Starting from header + 1 drops every row above the header, such as title rows or a date line.
  for (std::size_t r = header + 1; r < rows.size(); ++r) {
    if (rows[r].hidden && !options.includeHidden) {
      hidden.push_back(rows[r].line);
    } else {
      laidOut.records.push_back(std::move(rows[r]));
    }
  }
  if (!hidden.empty()) {
    // One warning covers every hidden row. For example, 12 hidden rows give the first ten line
    // numbers followed by ", ...".
    diagnostics.Warning(file, 0, 0,
                        std::to_string(hidden.size()) + " hidden row(s) of the sheet (" +
                            RowList(hidden) + ") are left out; --include-hidden imports them");
  }
  return laidOut;
}

}  // namespace vd::dialumdb
