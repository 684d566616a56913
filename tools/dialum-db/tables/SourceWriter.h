// Writes source rows as the six CSV tables (UTF-8 with a byte-order mark, so that spreadsheets
// recognise the encoding; a header row; houses as people write them).
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "tables/DirectorySource.h"

namespace vd::dialumdb {

// File name -> file contents.
std::map<std::string, std::string> FormatSourceTables(const DirectorySource& source);

// Creates the directory if needed; throws std::runtime_error when a file cannot be written.
void WriteSourceTables(const DirectorySource& source, const std::filesystem::path& directory);

}  // namespace vd::dialumdb
