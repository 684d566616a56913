#include "SheetArguments.h"

#include <string>

#include "PathArguments.h"
#include "SheetFile.h"

namespace vd::dialumdb {

CLI::Validator ExistingSheetFile() {
  return CLI::Validator(
      [](std::string& name) { return ExistingFileProblem(SplitSheetPath(name).first); }, "FILE");
}

}  // namespace vd::dialumdb
