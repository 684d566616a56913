#include "sheets/SheetArguments.h"

#include <string>

#include "files/PathArguments.h"
#include "sheets/SheetFile.h"

namespace vd::dialumdb {

CLI::Validator ExistingSheetFile() {
  return CLI::Validator(
      [](std::string& name) { return ExistingFileProblem(SplitSheetPath(name).first); }, "FILE");
}

void AddSheetReadingOptions(CLI::App& command, SheetReadingFlags& flags) {
  command.add_flag("--include-hidden", flags.includeHidden,
                   "import the rows and columns hidden in a workbook too (they are left out, "
                   "with a warning, by default)");
  command.add_option("--report", flags.report,
                     "also write every problem, one a row, to this CSV file (UTF-8) to work "
                     "through in a spreadsheet");
  command.add_flag("-q,--quiet", flags.quiet, "print errors only");
}

}  // namespace vd::dialumdb
