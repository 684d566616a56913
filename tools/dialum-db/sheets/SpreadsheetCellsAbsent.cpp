// The build without the workbook readers: CSV only.
#include "sheets/SpreadsheetCells.h"

#if !VD_HAVE_SPREADSHEETS

namespace vd::dialumdb {

std::optional<std::vector<WorkbookSheet>> XlsxSheets(std::string_view, std::string& problem) {
  problem = "this dialum-db reads CSV only";
  return std::nullopt;
}
std::optional<std::vector<WorkbookSheet>> OdsSheets(std::string_view bytes, std::string& problem) {
  return XlsxSheets(bytes, problem);
}

}  // namespace vd::dialumdb

#endif
