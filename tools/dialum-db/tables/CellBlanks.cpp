#include "tables/CellBlanks.h"

#include <cstdio>

#include "common/Utf8.h"

namespace vd::dialumdb {
namespace {

// Characters of zero width or of format control: no one sees them in a cell, yet they make a
// word unlike the same word typed again.
bool IsInvisible(char32_t c) noexcept {
  return c == 0x00AD || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2060 && c <= 0x2064) || c == 0xFEFF || c == 0x180E;
}

std::string CodePoint(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "<U+%04X>", static_cast<unsigned>(c));
  return text;
}

}  // namespace

bool IsUnicodeBlank(char32_t c) noexcept {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

std::string CollapseBlanks(std::string_view utf8) {
  std::string out;
  bool pendingBlank = false;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::size_t start = i;
    const auto c = NextUtf8(utf8, i);
    if (!c) i = start + 1;  // a stray byte stays, and is reported by the reader
    if (c && IsUnicodeBlank(*c)) {
      pendingBlank = !out.empty();
      continue;
    }
    if (pendingBlank) out += ' ';
    pendingBlank = false;
    out.append(utf8.substr(start, i - start));
  }
  return out;
}

std::string ShowInvisible(std::string_view utf8) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::size_t start = i;
    const auto c = NextUtf8(utf8, i);
    if (!c) i = start + 1;
    // A tab or a line break is left for the message printer, which escapes it as \t or \n.
    if (c && *c > 0x20 && (IsUnicodeBlank(*c) || IsInvisible(*c))) {
      out += CodePoint(*c);
    } else {
      out.append(utf8.substr(start, i - start));
    }
  }
  return out;
}

}  // namespace vd::dialumdb
