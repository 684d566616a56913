// One of the publisher's sheets read into rows of cell texts (UTF-8): a CSV file in any encoding
// and separator a spreadsheet saves, or, where this build has the spreadsheet readers, a sheet of
// an .xlsx or .ods workbook: the one named, else the one whose header names the most of the
// expected columns (the first that holds anything when none is expected).
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "sheets/SheetColumns.h"
#include "sheets/SheetText.h"
#include "tables/Csv.h"
#include "tables/Diagnostics.h"

namespace vd::dialumdb {

// True when this build reads .xlsx and .ods (it needs a zip reader and an XML parser).
bool ReadsSpreadsheetFiles();

struct SheetChoice {
  std::string sheet;  // the name of a workbook's sheet; empty to choose by the headers
  std::span<const SheetColumn> expected;
};

// "book.xlsx:Организации" -> the file and the sheet; any other path stays whole.
std::pair<std::string, std::string> SplitSheetPath(const std::string& utf8Path);

// nullopt with the problem reported at `name` when the file cannot be read. `note` says how the
// file was read ("read as Windows-1251", "read the sheet «Абоненты»").
std::optional<CsvTable> ReadSheetFile(const std::filesystem::path& path, const std::string& name,
                                      SheetEncoding encoding, Diagnostics& diagnostics,
                                      std::string& note, const SheetChoice& choice = {});

}  // namespace vd::dialumdb
