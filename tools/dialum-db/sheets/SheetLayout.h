// A clerk's sheet made ready for the import: blanks of every kind made plain, the header row
// found by the names it holds below any title rows, and the rows and columns the clerk hid left
// out (with a warning that counts them) unless they are asked for.
#pragma once

#include <span>
#include <string>

#include "sheets/SheetColumns.h"
#include "tables/Csv.h"
#include "tables/Diagnostics.h"

namespace vd::dialumdb {

// How many expected columns the likeliest header row of the table's first rows names.
std::size_t HeaderScore(const CsvTable& table, std::span<const SheetColumn> expected);

struct SheetLayoutOptions {
  bool includeHidden = false;
};

// The rows of `table` from its header on. The header is the first of the leading rows that names
// at least two known columns; when none does, the first row that holds anything is taken and an
// error says so.
CsvTable LayOutSheet(const CsvTable& table, std::span<const SheetColumn> expected,
                     const std::string& file, const SheetLayoutOptions& options,
                     Diagnostics& diagnostics);

}  // namespace vd::dialumdb
