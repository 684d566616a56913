/*
 * Reads the two sheets, imports them into the source tables and compiles those tables, all in
 * memory. Both sheets are read before any result is checked, so that the read problems of both are
 * reported together. The compile runs even after import errors, so that every problem is reported
 * in one pass. The reports about the tables are then moved to the sheets' names, and the sheets'
 * columns are given their letters.
 */
#include "sheets/SheetsToDirectory.h"

#include <filesystem>
#include <iostream>
#include <span>

#include "platform/PathText.h"
#include "sheets/SheetColumns.h"
#include "sheets/SheetFile.h"
#include "sheets/SheetImport.h"
#include "tables/DirectoryCompiler.h"

namespace vd::dialumdb {
namespace {

// The path can name a sheet inside a workbook, and SplitSheetPath separates the file from that
// sheet. Reports name only the file's own name, without its directory. The reader's note about how
// the file was read goes to standard error unless quiet is set.
std::optional<SheetInput> ReadSheet(const std::string& utf8Path, SheetEncoding encoding,
                                    std::span<const SheetColumn> expected, Diagnostics& diagnostics,
                                    bool quiet) {
  const auto [file, sheetName] = SplitSheetPath(utf8Path);
  const std::filesystem::path path = PathFromUtf8(file);
  SheetInput sheet;
  sheet.name = PathToUtf8(path.filename());
  std::string note;
  auto table = ReadSheetFile(path, sheet.name, encoding, diagnostics, note, {sheetName, expected});
  if (!table) return std::nullopt;
  if (!quiet && !note.empty()) std::cerr << sheet.name << ": " << note << '\n';
  sheet.table = std::move(*table);
  return sheet;
}

}  // namespace

SheetsResult ImportAndCompileSheets(const SheetsRequest& request, Diagnostics& diagnostics) {
  SheetsResult result;
  auto residents = ReadSheet(request.residents, request.encoding, ResidentSheetColumns(),
                             diagnostics, request.quiet);
  auto organisations = ReadSheet(request.organisations, request.encoding,
                                 OrganisationSheetColumns(), diagnostics, request.quiet);
  // Both reads have run by now, so a failure in one sheet still leaves the other sheet's problems
  // reported.
  result.importFailed = !residents || !organisations;
  if (result.importFailed) return result;
  // When both names match, for example two sheets of one book.xlsx, the sheet's name is appended
  // to each, as in "book.xlsx:Жители", so reports say which sheet they mean.
  if (residents->name == organisations->name) {
    // Both sheets from one workbook: the places name the sheet too.
    residents->name += ":" + residents->table.sheet;
    organisations->name += ":" + organisations->table.sheet;
  }
  result.tables =
      ImportSheets(*residents, *organisations, request.previous, diagnostics, request.layout);
  // This is set before the compile, so errors that only the compile finds do not mark the import
  // as failed.
  result.importFailed = diagnostics.hasErrors();
  result.encoded = CompileSourceTables(result.tables, diagnostics);
  // This runs after the compile, so the compile's reports about the tables are moved to the sheets
  // as well.
  RenameTableFiles(diagnostics, residents->name, organisations->name);
  for (const auto& [sheet, headers] : result.tables.sheetHeaders) {
    diagnostics.LetterColumns(sheet, headers);
  }
  return result;
}

}  // namespace vd::dialumdb
