// A sheet named on the command line: a file, or a workbook's sheet as "book.xlsx:Абоненты". The
// file is checked under the name the system will be asked for (UTF-8 on every system).
#pragma once

#include <CLI/CLI.hpp>

namespace vd::dialumdb {

// Passes an existing file, after the sheet's name is taken off a workbook's path.
CLI::Validator ExistingSheetFile();

}  // namespace vd::dialumdb
