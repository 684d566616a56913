// Cells of a workbook's sheet gathered into the rows the import reads: row numbers and column
// numbers are the sheet's own (1-based), so a problem is reported at the cell the publisher sees.
// Dates, hidden rows and columns and merged cells are kept beside the texts. What the rows keep is
// charged to the budget before it is kept; the sheets of one workbook share one budget.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "sheets/SheetBudget.h"
#include "tables/Csv.h"

namespace vd::dialumdb {

// A number cell's value as the import reads it: a whole number written as a float ("72019.0",
// "7.2019E4") without its fraction; anything else as it is.
std::string NumberText(std::string_view value);

// Numbers (of rows or columns) as disjoint runs: a file that hides the same columns a million
// times, or a run of a million rows, costs one entry.
class NumberRuns {
 public:
  void Add(std::size_t first, std::size_t last);
  bool Contains(std::size_t number) const;
  const std::map<std::size_t, std::size_t>& runs() const noexcept { return runs_; }

 private:
  std::map<std::size_t, std::size_t> runs_;  // first -> last
};

class SheetRows {
 public:
  explicit SheetRows(SheetBudget budget = {}) : budget_(std::move(budget)) {}

  // False, with the limit named in problem(), for a cell outside the sheet or past the budget;
  // blank texts are left out.
  bool Set(std::size_t row, std::size_t column, std::string_view text);
  // For a cell repeated before it is set: charges `cells` cells of `bytes` bytes in all.
  bool Charge(std::size_t cells, std::size_t bytes) { return budget_.TakeCells(cells, bytes); }
  SheetBudget& budget() noexcept { return budget_; }
  const std::string& problem() const noexcept { return budget_.problem(); }

  // The cell just set is one the sheet holds as a date or a time, shown as `shown`. False, with
  // problem(), when the shown text passes the budget.
  bool MarkDate(std::size_t row, std::size_t column, std::string_view shown);
  // A merged range shows its first cell's value on every cell it covers; the value is given to the
  // covered cells of the rows that hold something else too.
  void Merge(std::size_t firstRow, std::size_t firstColumn, std::size_t lastRow,
             std::size_t lastColumn);
  // Rows and columns beyond the sheet's limits are not noted.
  void HideRows(std::size_t first, std::size_t last);
  void HideColumns(std::size_t first, std::size_t last);
  // nullopt with the reason when the merged cells ask for more than the budget; a sheet that
  // holds no row gives a table without header fields or rows.
  std::optional<CsvTable> Table(std::string& problem) &&;

 private:
  struct Range {
    std::size_t firstRow, firstColumn, lastRow, lastColumn;
  };

  CsvRecord& RowAt(std::size_t row);
  std::vector<CsvRecord> SortedRows();
  bool FillMerged(std::vector<CsvRecord>& rows);
  bool FillRange(const Range& range, std::vector<CsvRecord>& rows, std::size_t& covered);

  // In the order the file gives them; a file that goes back to an earlier row is sorted at the
  // end, and the pieces of that row joined.
  std::vector<CsvRecord> rows_;
  bool ordered_ = true;
  SheetBudget budget_;
  NumberRuns hiddenRows_;
  NumberRuns hiddenColumns_;
  std::vector<Range> merged_;
  bool tooManyMerged_ = false;
};

// True for text that holds nothing but blanks: such a cell is left out.
bool IsBlankCell(std::string_view text);

}  // namespace vd::dialumdb
