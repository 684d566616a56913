// The part of an .xlsx workbook's styles that the import needs: which cell styles show numbers
// as dates or times. A cell names its style by its index among the cell formats (cellXfs).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sheets/SheetDates.h"

namespace vd::dialumdb {

// The date kind of each cell style in order; nullopt when the part is not well-formed.
std::optional<std::vector<DateKind>> CellStyleDateKinds(const std::string& stylesXml);

}  // namespace vd::dialumdb
