// How the look-ups compare letters. Most people type Е where the directory writes Ё (КОВАЛЕВ for
// КОВАЛЁВ), so the window and the command-line look-up treat the two as one letter unless the user
// asks for the exact comparison. Folding rewrites the query and the texts it is matched against
// before matching, so the matcher itself stays byte-exact and costs the same either way.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace vd {

enum class LetterMatching {
  Exact,   // every byte only matches itself
  YoAsYe,  // Ё matches Е and ё matches е, in queries and texts alike
};

namespace detail {

// Windows-1251 codes of the four letters.
inline constexpr unsigned char kCapitalYo = 0xA8;
inline constexpr unsigned char kSmallYo = 0xB8;
inline constexpr unsigned char kCapitalYe = 0xC5;
inline constexpr unsigned char kSmallYe = 0xE5;

}  // namespace detail

constexpr char FoldYo(char c) noexcept {
  const auto b = static_cast<unsigned char>(c);
  if (b == detail::kCapitalYo) return static_cast<char>(detail::kCapitalYe);
  if (b == detail::kSmallYo) return static_cast<char>(detail::kSmallYe);
  return c;
}

// Rewrites Ё as Е (both cases) in place.
inline void FoldYoInPlace(char* bytes, std::size_t size) noexcept {
  for (std::size_t i = 0; i < size; ++i) bytes[i] = FoldYo(bytes[i]);
}

inline std::string FoldedYo(std::string_view text) {
  std::string folded(text);
  FoldYoInPlace(folded.data(), folded.size());
  return folded;
}

}  // namespace vd
