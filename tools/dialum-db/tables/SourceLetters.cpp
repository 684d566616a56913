#include "tables/SourceLetters.h"

#include <array>
#include <cstdint>
#include <utility>

namespace vd::dialumdb {

namespace {

constexpr std::array<std::pair<char, char>, 11> kLookAlikes{{
    {'A', '\xC0'},  // А
    {'B', '\xC2'},  // В
    {'E', '\xC5'},  // Е
    {'K', '\xCA'},  // К
    {'M', '\xCC'},  // М
    {'H', '\xCD'},  // Н
    {'O', '\xCE'},  // О
    {'P', '\xD0'},  // Р
    {'C', '\xD1'},  // С
    {'T', '\xD2'},  // Т
    {'X', '\xD5'},  // Х
}};

}  // namespace

bool IsLetter(char cp1251) noexcept {
  const auto c = static_cast<std::uint8_t>(cp1251);
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC0) return true;
  switch (c) {
    case 0xA8:  // Ё
    case 0xB8:  // ё
    case 0xA1:  // Ў
    case 0xA2:  // ў
    case 0xB2:  // І
    case 0xB3:  // і
    case 0xAA:  // Є
    case 0xBA:  // є
    case 0xAF:  // Ї
    case 0xBF:  // ї
    case 0xA5:  // Ґ
    case 0xB4:  // ґ
      return true;
    default:
      return false;
  }
}

std::string CyrillicLookAlikes(std::string_view cp1251) {
  std::string text(cp1251);
  for (char& c : text) {
    for (const auto& [latin, cyrillic] : kLookAlikes) {
      if (c == latin) c = cyrillic;
    }
  }
  return text;
}

}  // namespace vd::dialumdb
