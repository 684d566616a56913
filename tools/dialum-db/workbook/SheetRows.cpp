#include "SheetRows.h"

namespace vd::dialumdb {

bool SheetRows::Set(std::size_t row, std::size_t column, std::string text) {
  if (row == 0 || column == 0 || row > kSheetRowLimit || column > kSheetColumnLimit) return false;
  if (text.find_first_not_of(" \t") == std::string::npos) return true;
  if (++cells_ > kSheetCellLimit) return false;
  rows_[row][column] = std::move(text);
  return true;
}

std::optional<CsvTable> SheetRows::Table(std::string& problem) && {
  if (rows_.empty()) {
    problem = "the first sheet of the workbook is empty; it needs at least its header row";
    return std::nullopt;
  }
  CsvTable table;
  bool first = true;
  for (auto& [number, cells] : rows_) {
    CsvRecord record;
    record.line = number;
    record.fields.resize(cells.rbegin()->first);
    for (auto& [column, text] : cells) record.fields[column - 1] = std::move(text);
    if (first) {
      table.header = std::move(record);
      first = false;
    } else {
      table.records.push_back(std::move(record));
    }
  }
  return table;
}

}  // namespace vd::dialumdb
