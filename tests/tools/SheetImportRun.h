// The import of two sheets as the command runs it, short of writing the files: read, import,
// compile, and the reports moved to the sheets. Shared by the import tests.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "sheets/SheetFile.h"
#include "sheets/SheetImport.h"
#include "tables/Diagnostics.h"
#include "tables/DirectoryCompiler.h"
#include "tables/SourceWriter.h"

namespace vd::dialumdb::testing {

struct ImportedSheets {
  Diagnostics diagnostics;
  std::map<std::string, std::string> tables;  // the six files as import writes them
};

struct SheetImportRun {
  SheetChoice residentsChoice;  // the first sheet unless it names one or the columns to look for
  SheetChoice organisationsChoice;
  const DirectorySource* previous = nullptr;
  SheetLayoutOptions layout;
};

inline ImportedSheets ImportSheetFiles(const std::filesystem::path& residents,
                                       const std::filesystem::path& organisations,
                                       const SheetImportRun& run = {}) {
  ImportedSheets result;
  std::string note;
  const std::string residentsName = residents.filename().string();
  const std::string organisationsName = organisations.filename().string();
  const auto people = ReadSheetFile(residents, residentsName, SheetEncoding::Detect,
                                    result.diagnostics, note, run.residentsChoice);
  const auto orgs = ReadSheetFile(organisations, organisationsName, SheetEncoding::Detect,
                                  result.diagnostics, note, run.organisationsChoice);
  if (!people || !orgs) return result;
  const SourceTables tables = ImportSheets({residentsName, *people}, {organisationsName, *orgs},
                                           run.previous, result.diagnostics, run.layout);
  if (CompileSourceTables(tables, result.diagnostics)) {
    result.tables = FormatSourceTables(tables.source);
  }
  RenameTableFiles(result.diagnostics, residentsName, organisationsName);
  return result;
}

// Every message, a line each, for a failed expectation to show.
inline std::string Messages(const Diagnostics& diagnostics) {
  std::string text;
  for (const Diagnostic& d : diagnostics.items()) text += FormatDiagnostic(d) + "\n";
  return text;
}

}  // namespace vd::dialumdb::testing
