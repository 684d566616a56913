// dialum-db compile SRC_DIR OUT_DIR: the source tables to indices.vdb, flat.vdb and org.vdb.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "Commands.h"
#include "DirectoryCompiler.h"
#include "FileIo.h"
#include "PathArguments.h"
#include "SourceReader.h"
#include "directory/DirectoryFileLoaders.h"
#include "platform/PathText.h"

namespace vd::dialumdb {
namespace {

// quiet is the only flag bound here; the source and output directories are both taken as UTF-8
// text.
struct CompileOptions {
  std::string sourceDirectory;
  std::string outputDirectory;
  bool quiet = false;
};

// Reads the six tables, then compiles them, with both steps collecting their problems into one
// Diagnostics; every problem is printed before anything is written, so an error leaves OUT_DIR
// untouched.
void RunCompile(const CompileOptions& options) {
  Diagnostics diagnostics;
  const SourceTables tables = ReadSourceTables(PathFromUtf8(options.sourceDirectory), diagnostics);
  // Empty when any error was recorded, whether it came from reading the tables or from compiling
  // them.
  const auto encoded = CompileSourceTables(tables, diagnostics);

  // Warnings are counted even under --quiet, since the final summary reports how many there were.
  std::size_t warnings = 0;
  for (const Diagnostic& d : diagnostics.items()) {
    const bool warning = d.severity == Diagnostic::Severity::Warning;
    warnings += warning;
    // Errors are always printed; warnings are printed only when --quiet is not given.
    if (!warning || !options.quiet) std::cerr << FormatDiagnostic(d) << '\n';
  }
  if (!encoded) {
    std::cerr << "dialum-db: " << diagnostics.errorCount()
              << " error(s) in the source tables; nothing was written\n";
    // The parser turns this exception into exit status 1, after the message above.
    throw CLI::RuntimeError(1);
  }

  const std::filesystem::path out = PathFromUtf8(options.outputDirectory);
  // Creates OUT_DIR and any missing parents; an OUT_DIR that already exists is left as it is.
  std::filesystem::create_directories(out);
  // Each encoded file is a byte vector and WriteFilesTogether takes text, so the bytes are copied
  // unchanged into a string.
  const auto text = [](const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
  };
  WriteFilesTogether({{out / kIndicesFileName, text(encoded->indices)},
                      {out / kFlatFileName, text(encoded->flat)},
                      {out / kOrgFileName, text(encoded->org)}});
  if (!options.quiet) {
    const auto& s = tables.source;
    // The first file is printed with its full path and the other two by name only, since all three
    // lie in the same directory.
    std::cout << "wrote " << PathToUtf8(out / kIndicesFileName) << ", " << kFlatFileName << ", "
              << kOrgFileName << ": " << s.localities.size() << " localities, " << s.streets.size()
              << " streets, " << s.residents.size() << " residential entries, "
              << s.organisations.size() << " organisations, " << s.departments.size()
              << " departments, " << s.organisationLines.size() << " organisation lines; "
              << warnings << " warning(s)\n";
  }
}

}  // namespace

void AddCompileCommand(CLI::App& app) {
  auto options = std::make_shared<CompileOptions>();
  CLI::App* command = app.add_subcommand(
      "compile",
      "Check the CSV source tables in SRC_DIR and write indices.vdb, flat.vdb and org.vdb to "
      "OUT_DIR. Every problem is reported with file, line and column; when any is an error, "
      "nothing is written.");
  command->add_option("SRC_DIR", options->sourceDirectory, "directory of the six CSV tables")
      ->required()
      ->check(ExistingDirectory());
  command
      ->add_option("OUT_DIR", options->outputDirectory,
                   "directory for the database files (created if missing)")
      ->required();
  command->add_flag("-q,--quiet", options->quiet, "print errors only");
  // The callback runs once parsing has filled in the options, and only when "compile" is the
  // subcommand given.
  command->callback([options] { RunCompile(*options); });
}

}  // namespace vd::dialumdb
