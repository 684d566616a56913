// Windows-1251 bytes from UTF-8 string literals, converted while compiling, so that the built-in
// Russian texts stay readable in the source and still cost nothing at run time. Only the letters
// the directory's own texts use are known; any other character stops the build.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace vd {

namespace cp1251_literal {

struct Decoded {
  unsigned char byte;
  std::size_t length;  // UTF-8 bytes consumed
};

constexpr Decoded DecodeOne(std::string_view utf8, std::size_t at) {
  const auto b0 = static_cast<unsigned char>(utf8[at]);
  if (b0 < 0x80) return {b0, 1};
  unsigned code = 0;
  std::size_t length = 0;
  if ((b0 & 0xE0) == 0xC0 && at + 1 < utf8.size()) {
    code = ((b0 & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[at + 1]) & 0x3Fu);
    length = 2;
  } else if ((b0 & 0xF0) == 0xE0 && at + 2 < utf8.size()) {
    code = ((b0 & 0x0Fu) << 12) | ((static_cast<unsigned char>(utf8[at + 1]) & 0x3Fu) << 6) |
           (static_cast<unsigned char>(utf8[at + 2]) & 0x3Fu);
    length = 3;
  } else {
    throw "not a UTF-8 character this table knows";
  }
  if (code >= 0x0410 && code <= 0x044F)
    return {static_cast<unsigned char>(code - 0x0410 + 0xC0), length};
  if (code == 0x0401) return {0xA8, length};  // Ё
  if (code == 0x0451) return {0xB8, length};  // ё
  if (code == 0x2116) return {0xB9, length};  // №
  throw "character without a Windows-1251 byte in this table";
}

constexpr std::size_t ConvertedLength(std::string_view utf8) {
  std::size_t n = 0;
  for (std::size_t at = 0; at < utf8.size(); at += DecodeOne(utf8, at).length) ++n;
  return n;
}

// Writes the converted bytes at out and returns how many were written.
constexpr std::size_t ConvertInto(std::string_view utf8, char* out) {
  std::size_t n = 0;
  for (std::size_t at = 0; at < utf8.size();) {
    const Decoded d = DecodeOne(utf8, at);
    out[n++] = static_cast<char>(d.byte);
    at += d.length;
  }
  return n;
}

template <std::size_t N>
struct Utf8Literal {
  char text[N]{};
  consteval Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
  constexpr std::string_view view() const { return {text, N - 1}; }
};

template <Utf8Literal S>
struct Converted {
  static constexpr std::size_t length = ConvertedLength(S.view());
  static constexpr std::array<char, length + 1> bytes = [] {
    std::array<char, length + 1> out{};
    ConvertInto(S.view(), out.data());
    return out;
  }();
};

}  // namespace cp1251_literal

// Cp1251<"Телефон"> is a NUL-terminated Windows-1251 text with static storage.
template <cp1251_literal::Utf8Literal S>
inline constexpr std::string_view Cp1251{cp1251_literal::Converted<S>::bytes.data(),
                                         cp1251_literal::Converted<S>::length};

}  // namespace vd
