/*
 * Writes and finds the archive-size mark. ArchiveSizeMark builds the prefix, ten zero-padded
 * decimal digits and the end character. FindArchiveSizeMark scans the program bytes for that
 * prefix and returns the value of the first occurrence that is followed by ten digits and the end
 * character.
 */
#include "payload/ArchiveSizeMark.h"

#include <algorithm>
#include <cstdio>

namespace vd {

std::string ArchiveSizeMark(std::size_t archiveSize) {
  char digits[kArchiveSizeMarkDigits + 1];
  // %010zu pads with zeros, so a size of 4096 is written as 0000004096.
  std::snprintf(digits, sizeof digits, "%010zu", archiveSize);
  return std::string(kArchiveSizeMarkPrefix) + digits + kArchiveSizeMarkEnd;
}

std::optional<std::size_t> FindArchiveSizeMark(std::span<const std::uint8_t> program) {
  const auto* prefix = reinterpret_cast<const std::uint8_t*>(kArchiveSizeMarkPrefix.data());
  const std::size_t markSize = kArchiveSizeMarkPrefix.size() + kArchiveSizeMarkDigits + 1;
  // After a prefix whose digits or end character are wrong, the search resumes one byte past that
  // prefix, so a later valid mark is still found.
  for (auto at = program.begin();; ++at) {
    at = std::search(at, program.end(), prefix, prefix + kArchiveSizeMarkPrefix.size());
    // This also ends the loop when no prefix is left, because std::search then returns end and
    // zero bytes remain.
    if (static_cast<std::size_t>(program.end() - at) < markSize) return std::nullopt;
    const auto digits = at + static_cast<std::ptrdiff_t>(kArchiveSizeMarkPrefix.size());
    const auto end = digits + static_cast<std::ptrdiff_t>(kArchiveSizeMarkDigits);
    if (*end == kArchiveSizeMarkEnd &&
        std::all_of(digits, end, [](std::uint8_t c) { return c >= '0' && c <= '9'; })) {
      std::size_t size = 0;
      // At most ten digits accumulate, so the largest value is 9999999999.
      for (auto d = digits; d != end; ++d) size = size * 10 + (*d - '0');
      return size;
    }
  }
}

}  // namespace vd
