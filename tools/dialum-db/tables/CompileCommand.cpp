// dialum-db compile SRC_DIR OUT_DIR: the source tables to indices.vdb, flat.vdb and org.vdb.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "Commands.h"
#include "cli/ExitStatus.h"
#include "directory/DirectoryFileLoaders.h"
#include "files/FileIo.h"
#include "files/PathArguments.h"
#include "platform/PathText.h"
#include "tables/DatabaseOutput.h"
#include "tables/DirectoryCompiler.h"
#include "tables/Report.h"
#include "tables/SourceReader.h"
#include "tables/TableOptions.h"

namespace vd::dialumdb {
namespace {

struct CompileOptions {
  std::string sourceDirectory;
  std::string outputDirectory;
  std::string encoding = "auto";
  bool quiet = false;
  bool strict = false;
};

int RunCompile(const CompileOptions& options) {
  Diagnostics diagnostics;
  const SourceTables tables = ReadSourceTables(PathFromUtf8(options.sourceDirectory), diagnostics,
                                               *SheetEncodingFromName(options.encoding));
  const auto encoded = CompileSourceTables(tables, diagnostics);
  PrintReport(diagnostics, std::cerr, options.quiet);
  const int status = ReportStatus(diagnostics, options.strict);
  if (!encoded || status == 1) {
    std::cerr << "dialum-db: "
              << (diagnostics.hasErrors() ? "errors" : "warnings, which --strict makes errors,")
              << " in the source tables; nothing was written\n";
    return cli::kExitFatal;
  }
  const std::filesystem::path out = PathFromUtf8(options.outputDirectory);
  WriteDatabaseFiles(*encoded, out);
  if (!options.quiet) {
    std::cout << "wrote " << PathToUtf8(out / kIndicesFileName) << ", " << kFlatFileName << ", "
              << kOrgFileName << ": " << TablesSummary(tables.source) << "; "
              << diagnostics.warningCount() << " warning(s)\n";
  }
  return status;
}

}  // namespace

void AddCompileCommand(CLI::App& app, cli::ToolCommands& commands) {
  auto options = std::make_shared<CompileOptions>();
  CLI::App* command = app.add_subcommand(
      "compile",
      "Check the CSV source tables in SRC_DIR and write indices.vdb, flat.vdb and org.vdb to "
      "OUT_DIR. Problems are reported by kind with file, line and column; when any is an error, "
      "nothing is written. Ends with status 2 when there were warnings.");
  command->add_option("SRC_DIR", options->sourceDirectory, "directory of the six CSV tables")
      ->required()
      ->check(ExistingDirectory());
  command
      ->add_option("OUT_DIR", options->outputDirectory,
                   "directory for the database files (created if missing)")
      ->required();
  AddTableReadingOptions(*command, options->encoding, options->strict);
  command->add_flag("-q,--quiet", options->quiet, "print errors only");
  commands.onRun(command, [options] { return RunCompile(*options); });
}

}  // namespace vd::dialumdb
