// Cells of a workbook's sheet gathered into the rows the import reads: row numbers and column
// numbers are the sheet's own (1-based), so a problem is reported at the cell the publisher sees.
// The header is the first row that holds anything. What the rows keep is charged to the sheet's
// budget before it is kept.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Csv.h"
#include "SheetBudget.h"

namespace vd::dialumdb {

class SheetRows {
 public:
  // False, with the limit named in problem(), for a cell outside the sheet or past the budget;
  // blank texts are left out.
  bool Set(std::size_t row, std::size_t column, std::string_view text);
  // For a cell repeated before it is set: charges `cells` cells of `bytes` bytes in all.
  bool Charge(std::size_t cells, std::size_t bytes) { return budget_.TakeCells(cells, bytes); }
  SheetBudget& budget() noexcept { return budget_; }
  const std::string& problem() const noexcept { return budget_.problem(); }

  // nullopt with the reason when the sheet holds no row at all.
  std::optional<CsvTable> Table(std::string& problem) &&;

 private:
  CsvRecord& RowAt(std::size_t row);

  // In the order the file gives them; a file that goes back to an earlier row is sorted at the
  // end, and the pieces of that row joined.
  std::vector<CsvRecord> rows_;
  bool ordered_ = true;
  SheetBudget budget_;
};

// True for text that holds nothing but blanks: such a cell is left out.
bool IsBlankCell(std::string_view text);

}  // namespace vd::dialumdb
