// The XML namespaces of an .xlsx workbook's parts, as the import looks elements up by them.
#pragma once

#include <string_view>

namespace vd::dialumdb {

// The workbook, its sheets, shared strings and styles.
inline constexpr std::string_view kXlsxMain =
    "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// A relationship id on an element (r:id of a sheet).
inline constexpr std::string_view kXlsxRelationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// The relationship parts themselves (_rels/*.rels).
inline constexpr std::string_view kXlsxPackageRelationships =
    "http://schemas.openxmlformats.org/package/2006/relationships";

}  // namespace vd::dialumdb
