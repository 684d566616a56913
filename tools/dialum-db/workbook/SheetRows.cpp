#include "SheetRows.h"

#include <algorithm>

namespace vd::dialumdb {

bool IsBlankCell(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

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

CsvRecord& SheetRows::RowAt(std::size_t row) {
  if (!rows_.empty() && rows_.back().line == row) return rows_.back();
  if (!rows_.empty() && rows_.back().line > row) ordered_ = false;
  rows_.push_back(CsvRecord{row, {}});
  return rows_.back();
}

std::optional<CsvTable> SheetRows::Table(std::string& problem) && {
  if (rows_.empty()) {
    problem = "the first sheet of the workbook is empty; it needs at least its header row";
    return std::nullopt;
  }
  std::vector<CsvRecord> rows;
  if (ordered_) {
    rows = std::move(rows_);
  } else {
    std::stable_sort(rows_.begin(), rows_.end(),
                     [](const CsvRecord& a, const CsvRecord& b) { return a.line < b.line; });
    for (CsvRecord& piece : rows_) {
      if (rows.empty() || rows.back().line != piece.line) {
        rows.push_back(std::move(piece));
        continue;
      }
      // The later piece's cells win, as the later cell of a column did in the file.
      std::vector<std::string>& fields = rows.back().fields;
      if (fields.size() < piece.fields.size()) fields.resize(piece.fields.size());
      for (std::size_t i = 0; i < piece.fields.size(); ++i) {
        if (!piece.fields[i].empty()) fields[i] = std::move(piece.fields[i]);
      }
    }
  }
  CsvTable table;
  table.header = std::move(rows.front());
  rows.erase(rows.begin());
  table.records = std::move(rows);
  return table;
}

}  // namespace vd::dialumdb
