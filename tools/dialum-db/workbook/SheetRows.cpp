/*
 * Gathers a sheet's cells into CsvRecords and charges each kept cell, field and shown date to the
 * SheetBudget before it is stored. Set and MarkDate work on the row appended last. A row number
 * that goes back starts a new piece, and SortedRows later sorts the pieces and joins those of one
 * row. Merged ranges and hidden rows and columns are only noted while cells arrive. Table is
 * called once, at the end, and fills merged ranges, sets the hidden flags and splits off the
 * header.
 */
#include "workbook/SheetRows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vd::dialumdb {
namespace {

// Each merged range covers two cells at least, so a sheet cannot sensibly have more.
constexpr std::size_t kMergedRangeLimit = kSheetCellLimit / 2;

}  // namespace

// Only text with a point or an exponent is parsed. For example, "7.2019E4" gives 72019, printed as
// "72019". "1.5", "1e400" (not finite) and "1.2x" (not wholly read) come back unchanged.
std::string NumberText(std::string_view value) {
  if (value.find_first_of(".eE") == std::string_view::npos) return std::string(value);
  const std::string text(value);
  char* end = nullptr;
  const double number = std::strtod(text.c_str(), &end);
  // Beyond 2^53 a float no longer holds every whole number.
  if (end != text.c_str() + text.size() || !std::isfinite(number) || std::fabs(number) > 9e15 ||
      number != std::floor(number)) {
    return text;
  }
  char whole[32];
  std::snprintf(whole, sizeof whole, "%.0f", number);
  return whole;
}

// Empty text is blank too, since find_first_not_of then finds nothing. Line breaks are not treated
// as blanks.
bool IsBlankCell(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

// Runs are kept disjoint and non-adjacent, so Contains checks one run. Example: with runs 1-3 and
// 7-9, Add(4, 6) first finds that 1-3 touches 4, so first becomes 1. The loop then erases 1-3 and
// 7-9 (7 <= 6 + 1) and sets last to 9, and the single run 1-9 is stored.
void NumberRuns::Add(std::size_t first, std::size_t last) {
  if (first > last) return;
  // Join every run that overlaps or touches [first, last].
  auto it = runs_.upper_bound(first);
  if (it != runs_.begin()) {
    const auto before = std::prev(it);
    if (before->second + 1 >= first) {
      if (before->second >= last) return;
      first = before->first;
      it = before;
    }
  }
  while (it != runs_.end() && it->first <= last + 1) {
    last = std::max(last, it->second);
    it = runs_.erase(it);
  }
  runs_.emplace(first, last);
}

bool NumberRuns::Contains(std::size_t number) const {
  // upper_bound finds the first run starting after number, so only the run before it can hold
  // number.
  auto it = runs_.upper_bound(number);
  if (it == runs_.begin()) return false;
  return std::prev(it)->second >= number;
}

// Row and column are checked even for blank text, so a blank cell outside the sheet still fails.
// The fields skipped before the column are charged as empty strings.
bool SheetRows::Set(std::size_t row, std::size_t column, std::string_view text) {
  if (!budget_.TakeRow(row) || !budget_.TakeColumn(column)) return false;
  if (IsBlankCell(text)) return true;
  if (!budget_.FitsCell(0, text.size()) || !budget_.TakeCells(1, text.size())) return false;
  CsvRecord& record = RowAt(row);
  if (column > record.fields.size()) {
    if (!budget_.TakeFields(column - record.fields.size())) return false;
    record.fields.resize(column);
  }
  record.fields[column - 1] = text;
  return true;
}

bool SheetRows::MarkDate(std::size_t row, std::size_t column, std::string_view shown) {
  // Only the row appended last is looked at, so this call must follow the Set of the same cell. A
  // cell that Set left out as blank gets no date.
  if (rows_.empty() || rows_.back().line != row) return true;
  CsvRecord& record = rows_.back();
  if (column == 0 || column > record.fields.size() || record.fields[column - 1].empty()) {
    return true;
  }
  if (!budget_.TakeCells(0, shown.size())) return false;
  // The date is charged as bytes only, not as another cell.
  record.dates[column] = shown;
  return true;
}

CsvRecord& SheetRows::RowAt(std::size_t row) {
  if (!rows_.empty() && rows_.back().line == row) return rows_.back();
  // Going back to an earlier row appends a second piece rather than searching for the first.
  if (!rows_.empty() && rows_.back().line > row) ordered_ = false;
  rows_.push_back(CsvRecord{row, {}, {}, false});
  return rows_.back();
}

void SheetRows::HideRows(std::size_t first, std::size_t last) {
  if (first == 0 || first > kSheetRowLimit) return;
  hiddenRows_.Add(first, std::min(last, kSheetRowLimit));
}

void SheetRows::HideColumns(std::size_t first, std::size_t last) {
  if (first == 0 || first > kSheetColumnLimit) return;
  hiddenColumns_.Add(first, std::min(last, kSheetColumnLimit));
}

void SheetRows::Merge(std::size_t firstRow, std::size_t firstColumn, std::size_t lastRow,
                      std::size_t lastColumn) {
  if (firstRow == 0 || firstColumn == 0 || lastRow < firstRow || lastColumn < firstColumn) return;
  if (lastRow == firstRow && lastColumn == firstColumn) return;
  // Setting the flag makes Table fail, instead of dropping the range unseen.
  if (merged_.size() >= kMergedRangeLimit) {
    tooManyMerged_ = true;
    return;
  }
  merged_.push_back({firstRow, firstColumn, std::min(lastRow, kSheetRowLimit),
                     std::min(lastColumn, kSheetColumnLimit)});
}

std::vector<CsvRecord> SheetRows::SortedRows() {
  std::vector<CsvRecord> rows;
  if (ordered_) return std::move(rows_);
  // stable_sort keeps the pieces of one row in file order. So if row 3 comes as {A, B} and later
  // as {"", C}, the join below gives {A, C}.
  std::stable_sort(rows_.begin(), rows_.end(),
                   [](const CsvRecord& a, const CsvRecord& b) { return a.line < b.line; });
  for (CsvRecord& piece : rows_) {
    if (rows.empty() || rows.back().line != piece.line) {
      rows.push_back(std::move(piece));
      continue;
    }
    // The later piece's cells win, as the later cell of a column did in the file.
    CsvRecord& row = rows.back();
    if (row.fields.size() < piece.fields.size()) row.fields.resize(piece.fields.size());
    for (std::size_t i = 0; i < piece.fields.size(); ++i) {
      if (!piece.fields[i].empty()) row.fields[i] = std::move(piece.fields[i]);
    }
    for (auto& [column, shown] : piece.dates) row.dates[column] = std::move(shown);
  }
  return rows;
}

// Every cell a range covers is paid for, filled or not, so that ranges laid over one another many
// times cost as much as the cells they would make.
bool SheetRows::FillRange(const Range& range, std::vector<CsvRecord>& rows, std::size_t& covered) {
  // lower_bound needs the rows sorted by line, which SortedRows gives.
  const auto byLine = [](const CsvRecord& record, std::size_t line) { return record.line < line; };
  const auto first = std::lower_bound(rows.begin(), rows.end(), range.firstRow, byLine);
  if (first == rows.end() || first->line != range.firstRow ||
      first->fields.size() < range.firstColumn) {
    return true;
  }
  // The text is copied, because resizing the first row's fields below would invalidate a reference
  // into them.
  const std::string text = first->fields[range.firstColumn - 1];
  if (text.empty()) return true;
  const std::size_t width = range.lastColumn - range.firstColumn + 1;
  // Only rows present in the sheet are filled; a covered row with no cells gets no record.
  for (auto row = first; row != rows.end() && row->line <= range.lastRow; ++row) {
    // covered adds up over all ranges of the sheet. The subtraction keeps the sum from
    // overflowing. A 3-column range over 4 present rows adds 12.
    if (width > kSheetCellLimit - covered) return false;
    covered += width;
    if (row->fields.size() < range.lastColumn) {
      if (!budget_.TakeFields(range.lastColumn - row->fields.size())) return false;
      row->fields.resize(range.lastColumn);
    }
    for (std::size_t column = range.firstColumn; column <= range.lastColumn; ++column) {
      std::string& field = row->fields[column - 1];
      if (!field.empty()) continue;
      if (!budget_.TakeCells(1, text.size())) return false;
      field = text;
    }
  }
  return true;
}

bool SheetRows::FillMerged(std::vector<CsvRecord>& rows) {
  std::size_t covered = 0;
  for (const Range& range : merged_) {
    if (!FillRange(range, rows, covered)) return false;
  }
  return true;
}

std::optional<CsvTable> SheetRows::Table(std::string& problem) && {
  const std::string tooMuch =
      "the workbook's merged cells cover more than " + std::to_string(kSheetCellLimit) + " cells";
  if (tooManyMerged_) {
    problem = tooMuch;
    return std::nullopt;
  }
  std::vector<CsvRecord> rows = SortedRows();
  if (!FillMerged(rows)) {
    // A fill that fails with no budget problem means that covered reached kSheetCellLimit.
    problem = budget_.problem().empty() ? tooMuch : budget_.problem();
    return std::nullopt;
  }
  CsvTable table;
  if (rows.empty()) return table;  // an empty sheet: no header, no rows
  for (const auto& [first, last] : hiddenColumns_.runs()) {
    for (std::size_t column = first; column <= last; ++column) table.hiddenColumns.insert(column);
  }
  for (CsvRecord& row : rows) row.hidden = hiddenRows_.Contains(row.line);
  // The lowest-numbered row becomes the header, whatever its number.
  table.header = std::move(rows.front());
  rows.erase(rows.begin());
  table.records = std::move(rows);
  return table;
}

}  // namespace vd::dialumdb
