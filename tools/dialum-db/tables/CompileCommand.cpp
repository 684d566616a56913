// dialum-db compile SRC_DIR OUT_DIR: the source tables to indices.vdb, flat.vdb and org.vdb.
#include <filesystem>
#include <iostream>
#include <string>

#include "Commands.h"
#include "cli/ExitStatus.h"
#include "directory/DirectoryFileLoaders.h"
#include "files/FileIo.h"
#include "platform/PathText.h"
#include "tables/DatabaseOutput.h"
#include "tables/DirectoryCompiler.h"
#include "tables/Report.h"
#include "tables/SourceReader.h"

namespace vd::dialumdb {
namespace {}  // namespace

int RunCompile(const CompileOptions& options) {
  Diagnostics diagnostics;
  const SourceTables tables = ReadSourceTables(PathFromUtf8(options.sourceDirectory), diagnostics,
                                               *SheetEncodingFromName(options.encoding));
  const auto encoded = CompileSourceTables(tables, diagnostics);
  // The report is printed before deciding whether to write, so every problem is shown even when
  // nothing is written.
  PrintReport(diagnostics, std::cerr, options.quiet);
  const int status = ReportStatus(diagnostics, options.strict);
  // No encoded directory, or a status of 1 from ReportStatus, stops here with a fatal exit and
  // leaves the output folder untouched. The message blames errors when any were counted, otherwise
  // warnings that --strict turns into errors.
  if (!encoded || status == 1) {
    std::cerr << "dialum-db: "
              << (diagnostics.hasErrors() ? "errors" : "warnings, which --strict makes errors,")
              << " in the source tables; nothing was written\n";
    return cli::kExitFatal;
  }
  const std::filesystem::path out = PathFromUtf8(options.outputDirectory);
  // This is reached only when compilation gave encoded images and the status was not 1.
  WriteDatabaseFiles(*encoded, out);
  if (!options.quiet) {
    std::cout << "wrote " << PathToUtf8(out / kIndicesFileName) << ", " << kFlatFileName << ", "
              << kOrgFileName << ": " << TablesSummary(tables.source) << "; "
              << diagnostics.warningCount() << " warning(s)\n";
  }
  // The exit status is ReportStatus's own value, not a fixed success code.
  return status;
}

}  // namespace vd::dialumdb
