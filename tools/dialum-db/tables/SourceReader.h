// Reads a directory's six source tables (SourceFormat.h) and checks every cell on its own: numbers
// and ids in range, houses in a known form, texts writable in Windows-1251, at most 255 bytes and
// free of control bytes. Texts come out in upper case. Problems go to the diagnostics with file,
// line and column; rows with a problem are left out of the result.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "sheets/SheetText.h"
#include "tables/Diagnostics.h"
#include "tables/DirectorySource.h"

namespace vd::dialumdb {

struct SourceTables {
  DirectorySource source;
  // File name -> column name -> 1-based column number in that file, for later diagnostics.
  std::map<std::string, std::map<std::string, std::size_t, std::less<>>, std::less<>> columns;
  SheetEncoding encoding = SheetEncoding::Detect;
  // Sheet name -> the texts of its header row, when the tables were imported from sheets.
  std::map<std::string, std::vector<std::string>, std::less<>> sheetHeaders;

  std::size_t ColumnOf(std::string_view file, std::string_view column) const;
};

SourceTables ReadSourceTables(const std::filesystem::path& directory, Diagnostics& diagnostics,
                              SheetEncoding encoding = SheetEncoding::Detect);

}  // namespace vd::dialumdb
