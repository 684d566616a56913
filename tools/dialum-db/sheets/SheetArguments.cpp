/*
 * Checks the file part of a sheet argument after any workbook sheet name is split off.
 */
#include "sheets/SheetArguments.h"

#include <string>

#include "files/PathArguments.h"
#include "sheets/SheetFile.h"

namespace vd::dialumdb {

std::string ExistingSheetFileProblem(const std::string& name) {
  return ExistingFileProblem(SplitSheetPath(name).first);
}

}  // namespace vd::dialumdb
