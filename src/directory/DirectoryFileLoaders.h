// Builds the tables from the three database files. Each loader replaces the part of the tables
// that its file fills (the slot tables are cleared first; of two records with one id the later
// wins) and keeps views into the image, which must outlive the tables.
//
// A file that does not fit the format or the capacities is refused with DirectoryFileError; the
// tables' part for that file is then left empty, never half filled.
#pragma once

#include <string_view>

#include "directory/DirectoryTables.h"
#include "directory/FileImage.h"

namespace vd {

inline constexpr std::string_view kIndicesFileName = "indices.vdb";
inline constexpr std::string_view kFlatFileName = "flat.vdb";
inline constexpr std::string_view kOrgFileName = "org.vdb";

// Streets, StreetById and LocalityById.
void LoadIndicesFile(DirectoryTables& tables, const FileImage& image);
// OrgEntries, orgEntryCount, DepartmentById, organisations and OrganisationById.
void LoadOrgFile(DirectoryTables& tables, const FileImage& image);
// FlatEntries and flatCount.
void LoadFlatFile(DirectoryTables& tables, const FileImage& image);

}  // namespace vd
