#include "SheetRows.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vd::dialumdb {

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

bool SheetRows::Set(std::size_t row, std::size_t column, std::string text) {
  if (row == 0 || column == 0 || row > kSheetRowLimit || column > kSheetColumnLimit) return false;
  if (text.find_first_not_of(" \t") == std::string::npos) return true;
  if (++cells_ > kSheetCellLimit) return false;
  rows_[row][column] = std::move(text);
  return true;
}

void SheetRows::MarkDate(std::size_t row, std::size_t column, std::string shown) {
  if (rows_.contains(row) && rows_[row].contains(column)) dates_[row][column] = std::move(shown);
}

void SheetRows::HideRow(std::size_t row) {
  if (row != 0 && row <= kSheetRowLimit) hiddenRows_.insert(row);
}

void SheetRows::HideColumn(std::size_t column) {
  if (column != 0 && column <= kSheetColumnLimit) hiddenColumns_.insert(column);
}

void SheetRows::Merge(std::size_t firstRow, std::size_t firstColumn, std::size_t lastRow,
                      std::size_t lastColumn) {
  if (firstRow == 0 || firstColumn == 0 || lastRow < firstRow || lastColumn < firstColumn) return;
  if (lastRow == firstRow && lastColumn == firstColumn) return;
  merged_.push_back({firstRow, firstColumn, lastRow, lastColumn});
}

// False when the copies would pass the cell limit.
bool SheetRows::FillMerged() {
  for (const Range& range : merged_) {
    const auto first = rows_.find(range.firstRow);
    if (first == rows_.end()) continue;
    const auto source = first->second.find(range.firstColumn);
    if (source == first->second.end()) continue;
    const std::string text = source->second;
    for (auto row = rows_.lower_bound(range.firstRow);
         row != rows_.end() && row->first <= range.lastRow; ++row) {
      for (std::size_t column = range.firstColumn; column <= range.lastColumn; ++column) {
        if (row->second.contains(column)) continue;
        if (++cells_ > kSheetCellLimit) return false;
        row->second[column] = text;
      }
    }
  }
  return true;
}

std::optional<CsvTable> SheetRows::Table(std::string& problem) && {
  if (!FillMerged()) {
    problem =
        "the workbook's merged cells cover more than " + std::to_string(kSheetCellLimit) + " cells";
    return std::nullopt;
  }
  CsvTable table;
  if (rows_.empty()) return table;  // an empty sheet: no header, no rows
  table.hiddenColumns = std::move(hiddenColumns_);
  bool first = true;
  for (auto& [number, cells] : rows_) {
    CsvRecord record;
    record.line = number;
    record.fields.resize(cells.rbegin()->first);
    for (auto& [column, text] : cells) record.fields[column - 1] = std::move(text);
    if (const auto dates = dates_.find(number); dates != dates_.end()) {
      record.dates = std::move(dates->second);
    }
    record.hidden = hiddenRows_.contains(number);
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
