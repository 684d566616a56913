// The compiled database files as the commands write them, and the line that sums them up.
#pragma once

#include <filesystem>
#include <string>

#include "tables/DirectoryFileWriter.h"
#include "tables/DirectorySource.h"

namespace vd::dialumdb {

// indices.vdb, flat.vdb and org.vdb into the directory (made when missing), all or none.
void WriteDatabaseFiles(const EncodedDirectory& encoded, const std::filesystem::path& directory);

// "3 localities, 12 streets, ..."
std::string TablesSummary(const DirectorySource& source);

}  // namespace vd::dialumdb
