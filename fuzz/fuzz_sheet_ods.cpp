// An .ods workbook's sheets on arbitrary bytes: refused with a reason or read, within the
// workbook's budget, and each sheet laid out as the import lays it out (the header searched for by
// its names, hidden rows and columns left out). The memory cap of the run holds them to it.
#include <cstdint>
#include <string>

#include "sheets/SheetColumns.h"
#include "sheets/SheetLayout.h"
#include "sheets/SpreadsheetCells.h"
#include "tables/Diagnostics.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string problem;
  const auto sheets =
      vd::dialumdb::OdsSheets(std::string_view(reinterpret_cast<const char*>(data), size), problem);
  if (!sheets && problem.empty()) __builtin_trap();
  if (!sheets) return 0;
  for (const vd::dialumdb::WorkbookSheet& sheet : *sheets) {
    vd::dialumdb::Diagnostics diagnostics;
    vd::dialumdb::LayOutSheet(sheet.table, vd::dialumdb::ResidentSheetColumns(), "f.ods", {},
                              diagnostics);
  }
  return 0;
}
