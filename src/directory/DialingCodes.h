// The long-distance dialing codes of the towns of the Republic of Belarus. They are built into the
// program, not read from the database files: one constant block of Windows-1251 texts (region,
// settlement, mask for each row, NUL-terminated, back to back, a 0xFF where a further row would
// begin) from which BuildDialingCodes fills the tables' DialingCodes.
#pragma once

#include <string_view>

#include "directory/DirectoryTables.h"

namespace vd {

// The built-in block, 0xFF end mark included.
std::string_view DialingCodeBlock() noexcept;

// Fills DialingCodes and codeCount from the built-in block; the rows are views into it.
void BuildDialingCodes(DirectoryTables& tables) noexcept;

}  // namespace vd
