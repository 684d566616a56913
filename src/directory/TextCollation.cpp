/*
 * Orders directory texts by comparing bytes as signed values, treating the end of the shorter text
 * as a zero byte, and places a missing key after every present one.
 */
#include "directory/TextCollation.h"

#include <algorithm>
#include <cstddef>

namespace vd {

int CompareDirectoryText(std::string_view a, std::string_view b) noexcept {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const auto x = static_cast<signed char>(a[i]);
    const auto y = static_cast<signed char>(b[i]);
    // The first differing byte decides the order, compared as a signed value, so a negative byte
    // sorts before any ASCII byte.
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  // The shorter text meets its terminator (0) against the longer one's next byte.
  if (a.size() < b.size()) return static_cast<signed char>(b[common]) < 0 ? 1 : -1;
  return static_cast<signed char>(a[common]) < 0 ? -1 : 1;
}

int CompareDirectoryKey(const std::optional<std::string_view>& a,
                        const std::optional<std::string_view>& b) noexcept {
  // Worked through: if only a is missing, 1 − 0 = 1 and a sorts after b; if only b is missing, 0 −
  // 1 = −1; if both are missing, 1 − 1 = 0.
  if (!a || !b) return (a ? 0 : 1) - (b ? 0 : 1);
  return CompareDirectoryText(*a, *b);
}

}  // namespace vd
