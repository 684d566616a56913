// dialum-db import RESIDENTS ORGANISATIONS OUT_DIR: the publisher's two sheets to the six source
// tables, checked as compile checks them; --compile DB_DIR writes the database files as well.
#include <iostream>
#include <string>

#include "Commands.h"
#include "cli/ExitStatus.h"
#include "files/FileIo.h"
#include "platform/PathText.h"
#include "sheets/SheetColumns.h"
#include "sheets/SheetFile.h"
#include "sheets/SheetImport.h"
#include "sheets/SheetsToDirectory.h"
#include "tables/DatabaseOutput.h"
#include "tables/DirectoryCompiler.h"
#include "tables/Report.h"
#include "tables/SourceWriter.h"

namespace vd::dialumdb {
namespace {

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

}  // namespace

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

}  // namespace vd::dialumdb
