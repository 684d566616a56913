// A cell's text as a message quotes it: in quotes, and cut after a few dozen characters, so that
// a cell of megabytes makes a line of a message, not megabytes of them. Control characters are
// escaped when the message is printed (FormatDiagnostic); invisible ones are named (U+00A0).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vd::dialumdb {

inline constexpr std::size_t kQuotedCellCharacters = 40;

std::string QuotedCell(std::string_view utf8);

// The same cut without the quotes and the size, for a text that names a place (a column's
// header), which every problem in that column repeats.
std::string ShortCell(std::string_view utf8);

}  // namespace vd::dialumdb
