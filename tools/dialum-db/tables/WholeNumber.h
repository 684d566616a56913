// A whole number that a spreadsheet saved as a float: a CSV file holds "72019.0" where a number
// column was given decimals, and it means 72019 as surely as the workbooks' own floats do.
#pragma once

#include <string_view>

namespace vd::dialumdb {

// "72019.0" and "12.00" -> "72019" and "12"; anything else (a fraction, "1.0E4", "12.", text) is
// returned as it is, for the reader to judge.
std::string_view WithoutZeroFraction(std::string_view cell) noexcept;

}  // namespace vd::dialumdb
