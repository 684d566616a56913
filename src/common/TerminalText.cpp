/*
 * Walks the text byte by byte: printable ASCII and well-formed UTF-8 sequences are copied, while
 * C0 controls, DEL, C1 controls and bytes outside any well-formed sequence become backslash
 * escapes.
 */
#include "common/TerminalText.h"

#include <cstdint>

namespace vd {
namespace {

// Always three octal digits: ESC (0x1B) gives 0, 3 and 3, so \033.
void AppendOctal(std::string& out, std::uint8_t byte) {
  out += '\\';
  out += static_cast<char>('0' + (byte >> 6));
  out += static_cast<char>('0' + ((byte >> 3) & 7));
  out += static_cast<char>('0' + (byte & 7));
}

void AppendEscapedControl(std::string& out, std::uint8_t byte) {
  switch (byte) {
    case '\a':
      out += "\\a";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\v':
      out += "\\v";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\r':
      out += "\\r";
      return;
    // Controls without a letter escape, such as NUL, ESC and DEL, fall back to octal (DEL gives
    // \177).
    default:
      AppendOctal(out, byte);
  }
}

}  // namespace

std::string EscapeForTerminal(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<std::uint8_t>(utf8[i]);
    if (byte < 0x20 || byte == 0x7F) {
      AppendEscapedControl(out, byte);
      ++i;
      continue;
    }
    if (byte < 0x80) {
      out += static_cast<char>(byte);
      ++i;
      continue;
    }
    const std::size_t length = Utf8SequenceLength(utf8, i);
    // U+0080..U+009F (C2 80..C2 9F) are controls too: 0x9B alone starts an escape sequence.
    const bool c1 = length == 2 && byte == 0xC2 && static_cast<std::uint8_t>(utf8[i + 1]) < 0xA0;
    if (length == 0 || c1) {
      // An invalid byte is escaped alone, so the byte after it is examined afresh; a C1 control
      // escapes both of its bytes.
      const std::size_t take = c1 ? 2 : 1;
      for (std::size_t k = 0; k < take; ++k)
        AppendOctal(out, static_cast<std::uint8_t>(utf8[i + k]));
      i += take;
      continue;
    }
    out.append(utf8.substr(i, length));
    i += length;
  }
  return out;
}

}  // namespace vd
