// A sheet named on the command line: a file, or a workbook's sheet as "book.xlsx:Абоненты". The
// file is checked under the name the system will be asked for (UTF-8 on every system).
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace vd::dialumdb {

// Passes an existing file, after the sheet's name is taken off a workbook's path.
CLI::Validator ExistingSheetFile();

// What every command that reads the sheets takes besides the table options: --include-hidden,
// --report FILE and -q.
struct SheetReadingFlags {
  bool includeHidden = false;
  std::string report;
  bool quiet = false;
};
void AddSheetReadingOptions(CLI::App& command, SheetReadingFlags& flags);

}  // namespace vd::dialumdb
