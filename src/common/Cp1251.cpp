/*
 * Converts between Windows-1251 bytes and UTF-8 and upper-cases Windows-1251 text. Bytes below
 * 0x80 map to themselves, 0xC0..0xFF to one contiguous run of code points, and 0x80..0xBF through
 * a 64-entry table. FromUnicode inverts the same three rules, so only code points reached by them
 * convert back.
 */
#include "common/Cp1251.h"

#include <array>
#include <cstdint>

#include "common/Utf8.h"

namespace vd {
namespace {

// Unicode code points of bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order.
constexpr std::array<char16_t, 64> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

char32_t ToUnicode(std::uint8_t b) {
  if (b < 0x80) return b;
  // For example 0xC1 gives U+0411.
  if (b >= 0xC0) return static_cast<char32_t>(0x0410 + (b - 0xC0));
  return kHighHalf[b - 0x80];
}

std::optional<std::uint8_t> FromUnicode(char32_t c) {
  if (c < 0x80) return static_cast<std::uint8_t>(c);
  if (c >= 0x0410 && c <= 0x044F) return static_cast<std::uint8_t>(0xC0 + (c - 0x0410));
  // A linear search over the 64 entries; with a repeated code point the lowest byte wins.
  for (std::size_t i = 0; i < kHighHalf.size(); ++i) {
    if (kHighHalf[i] == c) return static_cast<std::uint8_t>(0x80 + i);
  }
  return std::nullopt;
}

// Writes one to three bytes, enough for every code point ToUnicode yields, since all are below
// 0x10000; U+0410, for example, becomes 0xD0 0x90.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view cp1251) {
  std::string out;
  // Each input byte becomes one to three output bytes, so the reserve is only a first size.
  out.reserve(cp1251.size() * 2);
  for (char ch : cp1251) AppendUtf8(out, ToUnicode(static_cast<std::uint8_t>(ch)));
  return out;
}

std::optional<std::string> Utf8ToCp1251(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    // The loop relies on NextUtf8 moving i past the sequence it decodes; any undecodable sequence
    // or code point without a byte fails the whole string.
    const auto c = NextUtf8(utf8, i);
    if (!c) return std::nullopt;
    const auto b = FromUnicode(*c);
    if (!b) return std::nullopt;
    out += static_cast<char>(*b);
  }
  return out;
}

char Cp1251ToUpper(char c) noexcept {
  const auto b = static_cast<std::uint8_t>(c);
  // Bytes are compared unsigned, so a negative char is never taken for ASCII.
  if (b >= 'a' && b <= 'z') return static_cast<char>(b - 0x20);
  // 0xE0..0xFF map to U+0430..U+044F, 0x20 above the code points of 0xC0..0xDF, so subtracting
  // 0x20 pairs them.
  if (b >= 0xE0) return static_cast<char>(b - 0x20);
  switch (b) {
    case 0xB8:
      return static_cast<char>(0xA8);  // ё
    case 0xA2:
      return static_cast<char>(0xA1);  // ў
    case 0xB3:
      return static_cast<char>(0xB2);  // і
    case 0xB4:
      return static_cast<char>(0xA5);  // ґ
    case 0xBA:
      return static_cast<char>(0xAA);  // є
    case 0xBF:
      return static_cast<char>(0xAF);  // ї
    case 0xBC:
      return static_cast<char>(0xA3);  // ј
    case 0xBE:
      return static_cast<char>(0xBD);  // ѕ
    case 0x83:
      return static_cast<char>(0x81);  // ѓ
    case 0x90:
      return static_cast<char>(0x80);  // ђ
    case 0x9A:
      return static_cast<char>(0x8A);  // љ
    case 0x9C:
      return static_cast<char>(0x8C);  // њ
    case 0x9D:
      return static_cast<char>(0x8D);  // ќ
    case 0x9E:
      return static_cast<char>(0x8E);  // ћ
    case 0x9F:
      return static_cast<char>(0x8F);  // џ
    default:
      return c;
  }
}

std::string Cp1251ToUpper(std::string_view cp1251) {
  std::string out(cp1251);
  // Changes only the copy, byte by byte, so the length stays the same.
  for (char& c : out) c = Cp1251ToUpper(c);
  return out;
}

}  // namespace vd
