// The publisher's two sheets turned into the six source tables and the three database files, all
// in memory: what `import` and `edition` share before each writes what it makes.
#pragma once

#include <optional>
#include <string>

#include "sheets/SheetLayout.h"
#include "sheets/SheetText.h"
#include "tables/Diagnostics.h"
#include "tables/DirectoryFileWriter.h"
#include "tables/DirectorySource.h"
#include "tables/SourceReader.h"

namespace vd::dialumdb {

struct SheetsRequest {
  std::string residents;      // UTF-8 path, a workbook's sheet named as book.xlsx:Лист
  std::string organisations;  // may be the same workbook
  SheetEncoding encoding = SheetEncoding::Detect;
  const DirectorySource* previous = nullptr;  // the last edition, whose ids are kept
  SheetLayoutOptions layout;
  bool quiet = false;  // the notes on how each sheet was read are left out
};

struct SheetsResult {
  SourceTables tables;
  // Set when the import and the compile found no error.
  std::optional<EncodedDirectory> encoded;
  // The sheets could not be read or their rows had errors: the compile's own checks, which run
  // all the same so that every problem is reported at once, are not what stopped the job.
  bool importFailed = false;
};

// Problems are reported at the sheets' cells, with the columns by letter and header. Notes on how
// the sheets were read go to standard error.
SheetsResult ImportAndCompileSheets(const SheetsRequest& request, Diagnostics& diagnostics);

}  // namespace vd::dialumdb
