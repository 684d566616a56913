// The cells of each sheet of a workbook, as rows of UTF-8 texts: an .xlsx (Office Open XML)
// or an .ods (OpenDocument) file. Only cells are mapped; formulas give their saved values, and
// formatting is ignored. Row numbers are the sheet's own, columns count from 1 as the sheet's do,
// so problems point at the cell a publisher sees. Built only where a zip reader and an XML parser
// are available (ReadsSpreadsheetFiles in SheetFile.h tells); elsewhere both refuse every file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tables/Csv.h"

namespace vd::dialumdb {

struct WorkbookSheet {
  std::string name;  // as the sheet's tab shows it
  CsvTable table;    // without header fields or rows when the sheet is empty
};

// Every sheet of the workbook in its order; nullopt with the reason in `problem` when the file is
// not a workbook that can be read.
std::optional<std::vector<WorkbookSheet>> XlsxSheets(std::string_view bytes, std::string& problem);
std::optional<std::vector<WorkbookSheet>> OdsSheets(std::string_view bytes, std::string& problem);

}  // namespace vd::dialumdb
