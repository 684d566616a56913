// A resident's name as the sheets give it: the whole name in one cell ("Иванов Иван Петрович",
// "Иванов И. П.", "Иванов И.П."), or first name and patronymic in cells of their own. Texts are
// upper-case Windows-1251, their blanks already made single spaces.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vd::dialumdb {

struct SplitName {
  std::string surname;
  std::string initials;  // the first letter of each given name, in order
};

// nullopt when the text is not a surname followed by at most two given names or initials (a
// Turkic patronymic's "оглы" or "кызы" counts with its name): "Петров Пётр (мл.)" cannot be
// split without guessing.
std::optional<SplitName> SplitFullName(std::string_view cp1251);

// The first letter of a first name or patronymic ("ИВАН", "И.", "АННА-МАРИЯ"); nullopt when the
// text is no single name. Empty for empty text.
std::optional<std::string> NameInitial(std::string_view cp1251);

}  // namespace vd::dialumdb
