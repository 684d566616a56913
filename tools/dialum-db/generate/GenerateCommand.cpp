// dialum-db generate [--seed N] [--residents N] [--org-lines N] OUT_DIR: a synthetic town as CSV
// source tables.
#include "Commands.h"
#include "cli/ExitStatus.h"
#include "generate/TownGenerator.h"
#include "platform/PathText.h"
#include "tables/SourceWriter.h"

namespace vd::dialumdb {

int RunGenerate(const GenerateOptions& options) {
  WriteSourceTables(GenerateTown(options.town), PathFromUtf8(options.outputDirectory));
  return cli::kExitOk;
}

}  // namespace vd::dialumdb
