/*
 * Keeps the running totals of a sheet being read (cells, text bytes, row widths) against fixed
 * limits, and checks single cells, rows and columns against theirs. Every check compares the new
 * amount with the limit minus what was taken, so the sums never overflow. A refusal returns false
 * and keeps only the first refusal's message.
 */
#include "sheets/SheetBudget.h"

namespace vd::dialumdb {
namespace {

std::string Count(std::size_t n) {
  return std::to_string(n);
}

}  // namespace

// Nothing is counted when refused, so the totals never pass their limits.
bool SheetBudget::TakeCells(std::size_t cells, std::size_t bytes) {
  if (!Allows(cells, bytes)) return false;
  cells_ += cells;
  text_ += bytes;
  return true;
}

bool SheetBudget::Allows(std::size_t cells, std::size_t bytes) {
  if (cells > kSheetCellLimit - cells_) {
    return Refuse("the sheet has more than " + Count(kSheetCellLimit) + " cells that hold text");
  }
  if (bytes > kSheetTextLimit - text_) {
    return Refuse("the sheet's cells hold more than " + Count(kSheetTextLimit >> 20) +
                  " MiB of text in all");
  }
  return true;
}

bool SheetBudget::TakeFields(std::size_t fields) {
  if (fields > kSheetFieldLimit - fields_) {
    return Refuse("the sheet's rows are " + Count(kSheetFieldLimit) +
                  " cells wide in all, counting the empty cells left of each row's last one; "
                  "delete what stands far to the right of the table");
  }
  fields_ += fields;
  return true;
}

// Tests `more` against the limit first, so the subtraction cannot wrap around.
bool SheetBudget::FitsCell(std::size_t size, std::size_t more) {
  if (more <= kCellTextLimit && size <= kCellTextLimit - more) return true;
  return Refuse("a cell holds more than " + Count(kCellTextLimit) + " bytes of text");
}

// Rows are counted from 1; row 0 is refused like one past the limit.
bool SheetBudget::TakeRow(std::size_t row) {
  if (row >= 1 && row <= kSheetRowLimit) return true;
  return Refuse("the sheet has a row outside rows 1 to " + Count(kSheetRowLimit));
}

bool SheetBudget::TakeColumn(std::size_t column) {
  if (column >= 1 && column <= kSheetColumnLimit) return true;
  return Refuse("the sheet has a cell outside columns 1 to " + Count(kSheetColumnLimit));
}

// The limit is shown in MiB by shifting by 20 bits. When the size cannot be read the answer is
// empty, leaving the failure to whatever opens the file.
std::string FileSizeProblem(const std::filesystem::path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error || size <= kSheetFileLimit) return {};
  return "the file is larger than " + Count(kSheetFileLimit >> 20) +
         " MiB, more than a town's table takes; is it the right file?";
}

// Always false, so a check can return its result directly.
bool SheetBudget::Refuse(std::string problem) {
  if (problem_.empty()) problem_ = std::move(problem);
  return false;
}

}  // namespace vd::dialumdb
