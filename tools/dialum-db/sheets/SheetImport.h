// The publisher's two flat sheets (residents; organisations with a row per phone line) to the six
// source tables. Localities, streets, organisations and departments get ids in the order they
// first appear, so the same sheets always give the same tables; ids of a previous edition's
// tables are kept for every record that is still there, and new records take ids that edition
// did not use.
#pragma once

#include <string>

#include "sheets/SheetLayout.h"
#include "tables/Csv.h"
#include "tables/Diagnostics.h"
#include "tables/DirectorySource.h"
#include "tables/SourceReader.h"

namespace vd::dialumdb {

struct SheetInput {
  std::string name;  // as reported, e.g. "Жители.csv"
  CsvTable table;
};

// Cell problems are reported at the sheets' lines and columns; the result's column map gives the
// source tables' columns the sheet's numbers, and its rows the sheet's lines, so that the checks of
// the compiler point into the sheets too (see RenameTableFiles).
// The sheets are laid out first (see LayOutSheet).
SourceTables ImportSheets(const SheetInput& residents, const SheetInput& organisations,
                          const DirectorySource* previous, Diagnostics& diagnostics,
                          const SheetLayoutOptions& layout = {});

// Reports about the six tables moved to the sheets they were made from.
void RenameTableFiles(Diagnostics& diagnostics, const std::string& residents,
                      const std::string& organisations);

}  // namespace vd::dialumdb
