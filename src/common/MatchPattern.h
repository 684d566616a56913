// The directory's wildcard rule, shared by the searches and the archive's entry selection:
// '*' matches any run of bytes (also none), '?' exactly one byte, every other byte itself,
// case-sensitive; the whole text must match the whole pattern. There is no escape.
#pragma once

#include <string_view>

namespace vd {

// Runs in time proportional to text length x pattern length at worst: only the last star is kept
// as a backtrack point, which accepts exactly the texts that full backtracking would.
bool MatchPattern(std::string_view text, std::string_view pattern) noexcept;

}  // namespace vd
