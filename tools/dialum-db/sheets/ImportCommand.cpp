// dialum-db import RESIDENTS ORGANISATIONS OUT_DIR: the publisher's two sheets to the six source
// tables, checked as compile checks them; --compile DB_DIR writes the database files as well.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <string>

#include "Commands.h"
#include "cli/ExitStatus.h"
#include "files/FileIo.h"
#include "files/PathArguments.h"
#include "platform/PathText.h"
#include "sheets/SheetArguments.h"
#include "sheets/SheetColumns.h"
#include "sheets/SheetFile.h"
#include "sheets/SheetImport.h"
#include "sheets/SheetsToDirectory.h"
#include "tables/DatabaseOutput.h"
#include "tables/DirectoryCompiler.h"
#include "tables/Report.h"
#include "tables/SourceWriter.h"
#include "tables/TableOptions.h"

namespace vd::dialumdb {
namespace {

struct ImportOptions {
  std::string residents;
  std::string organisations;
  std::string outputDirectory;
  std::string previous;
  std::string compileTo;
  std::string encoding = "auto";
  bool strict = false;
  SheetReadingFlags sheet;  // --include-hidden, --report, -q
};

// The last edition's tables, read to keep their ids. They must be sound: ids taken from tables
// with errors could be anything, so they pass the checks `compile` makes, limits included. None
// when they have errors, which are printed.
std::optional<DirectorySource> ReadPrevious(const std::string& directory) {
  Diagnostics diagnostics;
  SourceTables tables = ReadSourceTables(PathFromUtf8(directory), diagnostics);
  if (!diagnostics.hasErrors()) CompileSourceTables(tables, diagnostics);
  if (diagnostics.hasErrors()) {
    PrintReport(diagnostics, std::cerr, true);
    std::cerr << "dialum-db: the previous edition's tables in " << directory
              << " have errors; mend them or leave out --previous\n";
    return std::nullopt;
  }
  return std::move(tables.source);
}

int RunImport(const ImportOptions& options) {
  const SheetEncoding encoding = *SheetEncodingFromName(options.encoding);
  std::optional<DirectorySource> previous;
  if (!options.previous.empty()) {
    previous = ReadPrevious(options.previous);
    if (!previous) return cli::kExitFatal;
  }
  Diagnostics diagnostics;
  const SheetsResult sheets = ImportAndCompileSheets({options.residents,
                                                      options.organisations,
                                                      encoding,
                                                      previous ? &*previous : nullptr,
                                                      {options.sheet.includeHidden},
                                                      options.sheet.quiet},
                                                     diagnostics);
  const std::optional<EncodedDirectory>& encoded = sheets.encoded;
  const SourceTables& tables = sheets.tables;
  PrintReport(diagnostics, std::cerr, options.sheet.quiet);
  if (!options.sheet.report.empty()) {
    WriteWholeFile(PathFromUtf8(options.sheet.report), ReportTable(diagnostics));
  }
  const int status = ReportStatus(diagnostics, options.strict);
  if (!encoded || status == 1) {
    std::cerr << "dialum-db: "
              << (diagnostics.hasErrors() ? "errors" : "warnings, which --strict makes errors,")
              << " in the sheets; nothing was written\n";
    return cli::kExitFatal;
  }
  const std::filesystem::path out = PathFromUtf8(options.outputDirectory);
  WriteSourceTables(tables.source, out);
  if (!options.compileTo.empty()) WriteDatabaseFiles(*encoded, PathFromUtf8(options.compileTo));
  if (!options.sheet.quiet) {
    std::cout << "wrote the tables to " << PathToUtf8(out);
    if (!options.compileTo.empty()) std::cout << " and the database files to " << options.compileTo;
    std::cout << ": " << TablesSummary(tables.source) << "; " << diagnostics.warningCount()
              << " warning(s)\n";
  }
  return status;
}

}  // namespace

void AddImportCommand(CLI::App& app, cli::ToolCommands& commands) {
  auto options = std::make_shared<ImportOptions>();
  CLI::App* command = app.add_subcommand(
      "import",
      "Turn the two sheets a town's data is kept in (residents; organisations with a row per "
      "phone line) into the six source tables in OUT_DIR, giving localities, streets, "
      "organisations and departments their ids. The sheets are CSV files (UTF-8 or Windows-1251, "
      "separated by ; , or tabs)" +
          std::string(
              ReadsSpreadsheetFiles()
                  ? " or .xlsx and .ods workbooks (the sheet named, else the one with the headers)"
                  : "; this build reads CSV only") +
          "; columns are found by their headers, in Russian or English, in any order. Problems "
          "are reported by kind; when any is an error, nothing is written. Ends with status 2 "
          "when there were warnings.");
  command
      ->add_option("RESIDENTS", options->residents,
                   "the residents' sheet; a workbook's sheet may be named as book.xlsx:Абоненты")
      ->required()
      ->check(ExistingSheetFile());
  command->add_option("ORGANISATIONS", options->organisations, "the organisations' sheet")
      ->required()
      ->check(ExistingSheetFile());
  command
      ->add_option("OUT_DIR", options->outputDirectory,
                   "directory for the six tables (created if missing)")
      ->required();
  command
      ->add_option("--previous", options->previous,
                   "the last edition's tables: every record still there keeps its id")
      ->check(ExistingDirectory());
  command->add_option("--compile", options->compileTo,
                      "also compile: write indices.vdb, flat.vdb and org.vdb to this directory");
  AddTableReadingOptions(*command, options->encoding, options->strict);
  AddSheetReadingOptions(*command, options->sheet);
  commands.onRun(command, [options] { return RunImport(*options); });
}

}  // namespace vd::dialumdb
