/*
 * Builds each problem's printed form (file, line, then a column as a number or as a sheet's letter
 * and header) and keeps a capped list of problems while counting all of them.
 */
#include "tables/Diagnostics.h"

#include <utility>

#include "common/TerminalText.h"
#include "tables/QuotedCell.h"

namespace vd::dialumdb {

// Bijective base 26, built from the last letter backwards: 27 gives (26 % 26) = 'A', then column 1
// gives 'A', so "AA". 52 gives 'Z', then 'A', so "AZ". Column 0 gives an empty string.
std::string ColumnLetters(std::size_t column) {
  std::string letters;
  while (column != 0) {
    letters.insert(letters.begin(), static_cast<char>('A' + (column - 1) % 26));
    column = (column - 1) / 26;
  }
  return letters;
}

std::string FormatDiagnostic(const Diagnostic& d) {
  std::string text = d.file;
  // A line of 0 drops both the line and the column, so a whole-file problem reads "file: error:
  // ...".
  if (d.line != 0) text += ":" + std::to_string(d.line);
  if (d.line != 0 && d.column != 0 && d.lettered) {
    // A lettered column reads like "residents.csv:17:E (house)". A column past the headers has an
    // empty header and gets no parentheses.
    text += ":" + ColumnLetters(d.column) + (d.header.empty() ? "" : " (" + d.header + ")");
  } else if (d.line != 0 && d.column != 0) {
    text += ":" + std::to_string(d.column);
  }
  text += d.severity == Diagnostic::Severity::Error ? ": error: " : ": warning: ";
  text += d.message;
  // Cells and file names are the tables' own bytes: a terminal must never obey them.
  return EscapeForTerminal(text);
}

void Diagnostics::Add(Diagnostic diagnostic) {
  // Every problem is counted, even one past the cap, so errorCount and hasErrors stay exact while
  // only the first kept_ are stored.
  ++(diagnostic.severity == Diagnostic::Severity::Error ? errorCount_ : warningCount_);
  if (items_.size() < kept_) items_.push_back(std::move(diagnostic));
}

void Diagnostics::Error(std::string file, std::size_t line, std::size_t column,
                        std::string message) {
  Add({Diagnostic::Severity::Error, std::move(file), line, column, std::move(message), false, {}});
}

void Diagnostics::RenameFile(std::string_view from, const std::string& to) {
  for (Diagnostic& d : items_) {
    // Only kept items are renamed; the ones that were only counted have no file left to change.
    if (d.file == from) d.file = to;
  }
}

void Diagnostics::LetterColumns(std::string_view file, const std::vector<std::string>& headers) {
  // Every problem of a column repeats its header: a header cell of many kilobytes is cut, so that
  // it is not copied whole into each.
  std::vector<std::string> shown;
  shown.reserve(headers.size());
  for (const std::string& header : headers) shown.push_back(ShortCell(header));
  for (Diagnostic& d : items_) {
    if (d.file != file || d.column == 0) continue;
    // Items are marked lettered only here, after they were added, so a sheet's problems show
    // numeric columns until this is called.
    d.lettered = true;
    d.header = d.column <= shown.size() ? shown[d.column - 1] : std::string();
  }
}

void Diagnostics::Warning(std::string file, std::size_t line, std::size_t column,
                          std::string message) {
  Add({Diagnostic::Severity::Warning,
       std::move(file),
       line,
       column,
       std::move(message),
       false,
       {}});
}

}  // namespace vd::dialumdb
