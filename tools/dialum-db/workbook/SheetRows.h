// Cells of a workbook's sheet gathered into the rows the import reads: row numbers and column
// numbers are the sheet's own (1-based), so a problem is reported at the cell the publisher sees.
// The header is the first row that holds anything.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Csv.h"

namespace vd::dialumdb {

// The largest sheet the common spreadsheet programs make.
inline constexpr std::size_t kSheetRowLimit = 1u << 20;
inline constexpr std::size_t kSheetColumnLimit = 1u << 14;
// Three times a full town (32,768 residents of ten cells), well short of what repeated rows and
// cells in a small hostile file could ask for.
inline constexpr std::size_t kSheetCellLimit = 1u << 20;

// A number cell's value as the import reads it: a whole number written as a float ("72019.0",
// "7.2019E4") without its fraction; anything else as it is.
std::string NumberText(std::string_view value);

class SheetRows {
 public:
  // Cells outside the limits, or beyond the cell limit, are refused (false); empty texts are left
  // out.
  bool Set(std::size_t row, std::size_t column, std::string text);
  // A cell the sheet holds as a date or a time, and how the sheet shows it.
  void MarkDate(std::size_t row, std::size_t column, std::string shown);
  // A merged range shows its first cell's value on every cell it covers; the value is given to the
  // covered cells of the rows that hold something else too.
  void Merge(std::size_t firstRow, std::size_t firstColumn, std::size_t lastRow,
             std::size_t lastColumn);
  // Rows and columns beyond the sheet's limits are not noted.
  void HideRow(std::size_t row);
  void HideColumn(std::size_t column);
  // nullopt with the reason when the merged cells ask for too many cells; a sheet that holds no
  // row gives a table without header fields or rows.
  std::optional<CsvTable> Table(std::string& problem) &&;

 private:
  std::map<std::size_t, std::map<std::size_t, std::string>> rows_;
  std::map<std::size_t, std::map<std::size_t, std::string>> dates_;
  std::set<std::size_t> hiddenRows_;
  std::set<std::size_t> hiddenColumns_;
  struct Range {
    std::size_t firstRow, firstColumn, lastRow, lastColumn;
  };
  std::vector<Range> merged_;

  bool FillMerged();
  std::size_t cells_ = 0;
};

}  // namespace vd::dialumdb
