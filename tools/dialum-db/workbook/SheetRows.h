// Cells of a workbook's sheet gathered into the rows the import reads: row numbers and column
// numbers are the sheet's own (1-based), so a problem is reported at the cell the publisher sees.
// The header is the first row that holds anything.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>

#include "Csv.h"

namespace vd::dialumdb {

// The largest sheet the common spreadsheet programs make.
inline constexpr std::size_t kSheetRowLimit = 1u << 20;
inline constexpr std::size_t kSheetColumnLimit = 1u << 14;
// Three times a full town (32,768 residents of ten cells), well short of what repeated rows and
// cells in a small hostile file could ask for.
inline constexpr std::size_t kSheetCellLimit = 1u << 20;

class SheetRows {
 public:
  // Cells outside the limits, or beyond the cell limit, are refused (false); empty texts are left
  // out.
  bool Set(std::size_t row, std::size_t column, std::string text);
  // nullopt with the reason when the sheet holds no row at all.
  std::optional<CsvTable> Table(std::string& problem) &&;

 private:
  std::map<std::size_t, std::map<std::size_t, std::string>> rows_;
  std::size_t cells_ = 0;
};

}  // namespace vd::dialumdb
