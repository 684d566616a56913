// What one sheet may cost, whatever its file's shape: a real town (32,768 residents of ten cells,
// a 1.1 MB workbook) needs at most a third of any limit, while a small hostile file that repeats
// cells, spaces or shared texts, or puts one cell far to the right, is refused before memory
// fills. Every reader (CSV, .xlsx, .ods) charges what it keeps here before it keeps it; the
// sheets of one workbook share one budget.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace vd::dialumdb {

// The largest sheet the common spreadsheet programs make.
inline constexpr std::size_t kSheetRowLimit = 1u << 20;
inline constexpr std::size_t kSheetColumnLimit = 1u << 14;
// Cells that hold text, in all rows.
inline constexpr std::size_t kSheetCellLimit = 1u << 20;
// Places for cells, the empty ones left of a row's last cell included: a row is as wide as its
// last cell, so one cell at the last column costs 16,384 places.
inline constexpr std::size_t kSheetFieldLimit = 1u << 21;
// Bytes of text in all cells, and in one cell (a spreadsheet cell holds 32,767 characters).
inline constexpr std::size_t kSheetTextLimit = 32u << 20;
inline constexpr std::size_t kCellTextLimit = 32767u * 4;
// Bytes of a sheet's file, and of all the parts of a workbook once inflated.
inline constexpr std::size_t kSheetFileLimit = 32u << 20;
inline constexpr std::size_t kWorkbookInflatedLimit = 96u << 20;

class SheetBudget {
 public:
  // False, with the limit named in problem(), when `cells` more cells of `bytes` bytes in all
  // would pass a limit; nothing is charged then.
  bool TakeCells(std::size_t cells, std::size_t bytes);
  // The same check, charging nothing: for what is counted before it is made.
  bool Allows(std::size_t cells, std::size_t bytes);
  // Places for cells (see kSheetFieldLimit).
  bool TakeFields(std::size_t fields);
  // One cell's text, before it grows by `more` bytes.
  bool FitsCell(std::size_t size, std::size_t more);
  bool TakeRow(std::size_t row);
  bool TakeColumn(std::size_t column);

  const std::string& problem() const noexcept { return problem_; }

 private:
  bool Refuse(std::string problem);

  std::size_t cells_ = 0;
  std::size_t fields_ = 0;
  std::size_t text_ = 0;
  std::string problem_;
};

// Why a file is too large to read as a sheet or table (kSheetFileLimit); empty when it is not.
std::string FileSizeProblem(const std::filesystem::path& path);

}  // namespace vd::dialumdb
