// The directory's own text order: bytes compared as signed values, terminator included, so that
// Cyrillic letters (negative) come before the terminator, the name separator 0x01, blanks, digits
// and Latin letters. ИВАНОВА thus comes before ИВАНОВ, and Ё before А.
#pragma once

#include <optional>
#include <string_view>

namespace vd {

// Negative, zero or positive as a sorts before, with or after b.
int CompareDirectoryText(std::string_view a, std::string_view b) noexcept;

// A sort key that may be missing (a line without department or without organisation record).
// A missing key comes after every present text; missing keys are equal to one another.
int CompareDirectoryKey(const std::optional<std::string_view>& a,
                        const std::optional<std::string_view>& b) noexcept;

}  // namespace vd
