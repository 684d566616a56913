// One of the publisher's sheets read into rows of cell texts (UTF-8): a CSV file in any encoding
// and separator a spreadsheet saves, or, where this build has the spreadsheet readers, the first
// sheet of an .xlsx or .ods workbook.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "Csv.h"
#include "Diagnostics.h"
#include "SheetText.h"

namespace vd::dialumdb {

// True when this build reads .xlsx and .ods (it needs a zip reader and an XML parser).
bool ReadsSpreadsheetFiles();

// nullopt with the problem reported at `name` when the file cannot be read. `note` says how a CSV
// file was read ("Windows-1251"), empty for a workbook.
std::optional<CsvTable> ReadSheetFile(const std::filesystem::path& path, const std::string& name,
                                      SheetEncoding encoding, Diagnostics& diagnostics,
                                      std::string& note);

}  // namespace vd::dialumdb
