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

namespace vd::test {

struct ImportedSheets {
  dialumdb::Diagnostics diagnostics;
  std::map<std::string, std::string> tables;  // the six files as import writes them
};

struct SheetImportRun {
  dialumdb::SheetChoice
      residentsChoice;  // the first sheet unless it names one or the columns to look for
  dialumdb::SheetChoice organisationsChoice;
  const dialumdb::DirectorySource* previous = nullptr;
  dialumdb::SheetLayoutOptions layout;
};

inline ImportedSheets ImportSheetFiles(const std::filesystem::path& residents,
                                       const std::filesystem::path& organisations,
                                       const SheetImportRun& run = {}) {
  ImportedSheets result;
  std::string note;
  const std::string residentsName = residents.filename().string();
  const std::string organisationsName = organisations.filename().string();
  const auto people =
      dialumdb::ReadSheetFile(residents, residentsName, dialumdb::SheetEncoding::Detect,
                              result.diagnostics, note, run.residentsChoice);
  const auto orgs =
      dialumdb::ReadSheetFile(organisations, organisationsName, dialumdb::SheetEncoding::Detect,
                              result.diagnostics, note, run.organisationsChoice);
  if (!people || !orgs) return result;
  const dialumdb::SourceTables tables =
      dialumdb::ImportSheets({residentsName, *people}, {organisationsName, *orgs}, run.previous,
                             result.diagnostics, run.layout);
  if (dialumdb::CompileSourceTables(tables, result.diagnostics)) {
    result.tables = dialumdb::FormatSourceTables(tables.source);
  }
  dialumdb::RenameTableFiles(result.diagnostics, residentsName, organisationsName);
  return result;
}

// Every message, a line each, for a failed expectation to show.
inline std::string Messages(const dialumdb::Diagnostics& diagnostics) {
  std::string text;
  for (const dialumdb::Diagnostic& d : diagnostics.items())
    text += dialumdb::FormatDiagnostic(d) + "\n";
  return text;
}

}  // namespace vd::test
