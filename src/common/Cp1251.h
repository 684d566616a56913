// Windows-1251 <-> UTF-8. Directory texts are Windows-1251 bytes throughout the core; only the
// edges (window, command line, file names on disk) convert, and they all come through here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vd {

// Every Windows-1251 byte has a Unicode character (the unassigned 0x98 travels as U+0098, so that
// names survive a round trip), so this never fails.
std::string Cp1251ToUtf8(std::string_view cp1251);

// nullopt when the text is not valid UTF-8 or holds a character Windows-1251 cannot write.
std::optional<std::string> Utf8ToCp1251(std::string_view utf8);

// Upper case as the search fields force it: Latin a-z, Cyrillic а-я, ё and the other lower-case
// Cyrillic letters of the code page become their capitals; every other byte stays.
std::string Cp1251ToUpper(std::string_view cp1251);
char Cp1251ToUpper(char c) noexcept;

}  // namespace vd
