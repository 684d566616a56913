/*
 * Turns a decimal byte count with an optional K, M, G or T suffix (either case, powers of 1024)
 * into bytes, giving nothing for empty, non-digit or overflowing text.
 */
#include "ByteSize.h"

#include <limits>

namespace vd::ctxf {

std::optional<std::uint64_t> ParseByteSize(std::string_view text) {
  unsigned shift = 0;
  if (!text.empty()) {
    switch (text.back()) {
      case 'K':
      case 'k':
        shift = 10;
        break;
      case 'M':
      case 'm':
        shift = 20;
        break;
      case 'G':
      case 'g':
        shift = 30;
        break;
      case 'T':
      case 't':
        shift = 40;
        break;
      default:
        break;
    }
    if (shift != 0) text.remove_suffix(1);
  }
  // A bare suffix such as "K" leaves nothing here and is refused.
  if (text.empty()) return std::nullopt;
  constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Checked before multiplying, so value * 10 + digit can never wrap.
    if (value > (kMost - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  // With "T" (shift 40) the most accepted is 16777215T; "16777216T" is refused.
  if (value > (kMost >> shift)) return std::nullopt;
  return value << shift;
}

}  // namespace vd::ctxf
