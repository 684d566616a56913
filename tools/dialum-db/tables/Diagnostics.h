// Problems found in a directory's source tables, each tied to a file, a line and a column so that
// the person editing the table can go straight to the cell.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vd::dialumdb {

struct Diagnostic {
  enum class Severity { Error, Warning };
  Severity severity = Severity::Error;
  std::string file;        // e.g. "residents.csv"
  std::size_t line = 0;    // 1-based; 0 when the problem concerns the whole file
  std::size_t column = 0;  // 1-based field number; 0 when the problem concerns the whole line
  std::string message;     // UTF-8
  // A sheet's column is shown as the spreadsheet shows it: its letter and its header.
  bool lettered = false;
  std::string header;
};

// 1 -> "A", 27 -> "AA".
std::string ColumnLetters(std::size_t column);

// "residents.csv:17:5: error: house: ..."
std::string FormatDiagnostic(const Diagnostic& diagnostic);

// A sheet of a town's size with every row wrong gives a problem or more per cell: the list keeps
// this many, which is more than anybody works through before importing again, and only counts
// the rest, so that neither memory nor the report grows with a hostile file.
inline constexpr std::size_t kKeptProblems = 20000;

class Diagnostics {
 public:
  explicit Diagnostics(std::size_t kept = kKeptProblems) : kept_(kept) {}

  void Error(std::string file, std::size_t line, std::size_t column, std::string message);
  void Warning(std::string file, std::size_t line, std::size_t column, std::string message);

  // Diagnostics of a table that was made from another file are reported at that file.
  void RenameFile(std::string_view from, const std::string& to);
  // The columns of `file`, a sheet, are shown by letter and header (headers[0] is column A's).
  void LetterColumns(std::string_view file, const std::vector<std::string>& headers);

  bool hasErrors() const noexcept { return errorCount_ != 0; }
  // Kept or not.
  std::size_t errorCount() const noexcept { return errorCount_; }
  std::size_t warningCount() const noexcept { return warningCount_; }
  // The problems kept, in the order they were found.
  const std::vector<Diagnostic>& items() const noexcept { return items_; }
  // Those counted past the kept ones.
  std::size_t unlisted() const noexcept { return errorCount_ + warningCount_ - items_.size(); }

 private:
  void Add(Diagnostic diagnostic);

  std::size_t kept_;
  std::vector<Diagnostic> items_;
  std::size_t errorCount_ = 0;
  std::size_t warningCount_ = 0;
};

}  // namespace vd::dialumdb
