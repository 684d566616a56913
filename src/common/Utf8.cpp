/*
 * Classifies one sequence at a time from its lead byte and then checks its continuation bytes;
 * decoding and whole-text validation both build on that one check.
 */
#include "common/Utf8.h"

#include <cstdint>

namespace vd {

std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
  const auto lead = static_cast<std::uint8_t>(text[i]);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  // The second byte's range rules out overlong forms, surrogates and what lies above U+10FFFF.
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // E0 needs a second byte of A0 or more (no overlong three-byte forms), and ED needs one of 9F
    // or less (no surrogates).
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is rejected rather than read past the end.
  if (text.size() - i < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto b = static_cast<std::uint8_t>(text[i + k]);
    if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

std::optional<char32_t> NextUtf8(std::string_view text, std::size_t& i) {
  const std::size_t length = Utf8SequenceLength(text, i);
  if (length == 0) return std::nullopt;
  const auto lead = static_cast<std::uint8_t>(text[i]);
  // For C3 A9 the lead keeps 0xC3 & 0x1F = 3, and then 3 << 6 | 0x29 gives U+00E9.
  char32_t c = length == 1 ? lead : lead & (0x7Fu >> length);
  for (std::size_t k = 1; k < length; ++k)
    c = c << 6 | (static_cast<std::uint8_t>(text[i + k]) & 0x3Fu);
  i += length;
  return c;
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = Utf8SequenceLength(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

}  // namespace vd
