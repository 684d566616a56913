#include "sheets/SheetArguments.h"

#include <string>

#include "files/PathArguments.h"
#include "sheets/SheetFile.h"

namespace vd::dialumdb {

CLI::Validator ExistingSheetFile() {
  return CLI::Validator(
      [](std::string& name) { return ExistingFileProblem(SplitSheetPath(name).first); }, "FILE");
}

}  // namespace vd::dialumdb
