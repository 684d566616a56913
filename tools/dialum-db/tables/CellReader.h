// Reads the cells of one table row into the directory's values (upper-case Windows-1251 texts,
// phone numbers, ids, house words, flats), reporting each problem at its cell as
// file:line:column. The source tables and the publisher's sheets are read through it alike, so a
// cell means the same in both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "tables/Csv.h"
#include "tables/Diagnostics.h"

namespace vd::dialumdb {

// Column name -> 1-based column number in the file.
using ColumnNumbers = std::map<std::string, std::size_t, std::less<>>;

class CellReader {
 public:
  CellReader(std::string_view file, const CsvRecord& record, const ColumnNumbers& columns,
             Diagnostics& diagnostics)
      : file_(file), record_(record), columns_(columns), diagnostics_(diagnostics) {}

  bool ok() const noexcept { return ok_; }
  bool Has(std::string_view column) const { return columns_.contains(column); }
  bool IsEmpty(std::string_view column) const;

  std::optional<std::uint32_t> Number(std::string_view column, std::uint64_t limit,
                                      const char* allowed);
  std::optional<std::uint16_t> Id(std::string_view column, std::size_t capacity);
  // Digits, optionally grouped with hyphens or blanks as numbers are printed (2-34-56).
  std::optional<std::uint32_t> Phone(std::string_view column);
  std::optional<std::uint16_t> House(std::string_view column);
  // A flat or office number; an empty cell means none.
  std::optional<std::uint16_t> Flat(std::string_view column);
  // Upper-case Windows-1251.
  std::optional<std::string> Text(std::string_view column);
  // Letters only: full stops and blanks, as in "И. П.", are dropped.
  std::optional<std::string> Initials(std::string_view column);
  // The first letter of the cell's text, upper case; empty for an empty cell.
  std::optional<std::string> FirstLetter(std::string_view column);
  // Initials made from the cell at `column` (upper-case Windows-1251), checked as the initials
  // column is: letters only, Latin letters warned about and read as their Cyrillic twins.
  std::optional<std::string> CheckedInitials(std::string_view column, std::string text);

  void Warn(std::string_view column, const std::string& message);
  std::nullopt_t Problem(std::string_view column, const std::string& message);

 private:
  std::string_view Cell(std::string_view column) const;
  std::size_t ColumnNumber(std::string_view column) const;
  std::string CyrillicWords(std::string_view column, std::string text);
  // Reports a cell that a workbook holds as a date or a time: nothing read from it is what the
  // clerk typed.
  bool IsDate(std::string_view column);

  std::string_view file_;
  const CsvRecord& record_;
  const ColumnNumbers& columns_;
  Diagnostics& diagnostics_;
  bool ok_ = true;
};

std::string_view TrimBlanks(std::string_view s);

}  // namespace vd::dialumdb
