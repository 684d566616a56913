// A sheet named on the command line: a file, or a workbook's sheet as "book.xlsx:Абоненты". The
// file is checked under the name the system will be asked for (UTF-8 on every system).
#pragma once

#include <string>

namespace vd::dialumdb {

// What keeps the file of `name` from being an input file once the sheet's name is taken off a
// workbook's path; empty when nothing does.
std::string ExistingSheetFileProblem(const std::string& name);

// What every command that reads the sheets takes besides the table options: --include-hidden,
// --report FILE and -q.
struct SheetReadingFlags {
  bool includeHidden = false;
  std::string report;
  bool quiet = false;
};

}  // namespace vd::dialumdb
