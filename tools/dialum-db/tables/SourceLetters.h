// Letters as the directory's tables hold them (upper-case Windows-1251), for the cells that must
// be letters and for the Latin capitals that look like Cyrillic ones.
#pragma once

#include <string>
#include <string_view>

namespace vd::dialumdb {

// A Latin or Cyrillic letter of the code page, either case (Ё, Ў, І, Є, Ї, Ґ included).
bool IsLetter(char cp1251) noexcept;

// The text with every Latin capital that has a Cyrillic twin of the same shape (A B E K M H O P C
// T X) replaced by that twin. A window that types Russian letters could never find them otherwise.
std::string CyrillicLookAlikes(std::string_view cp1251);

}  // namespace vd::dialumdb
