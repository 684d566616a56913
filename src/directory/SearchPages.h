// The four look-up pages of the window, their search fields and their result columns, as the
// window, the command-line look-up and the tests all see them. Texts are Windows-1251.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace vd {

enum class SearchPage : std::uint8_t { Flat, Org, Phone, Codes };
inline constexpr std::size_t SearchPageCount = 4;

enum class SearchField : std::uint8_t {
  FlatSur,     // surname
  FlatIni,     // initials
  FlatPhone,   // residential phone
  FlatAdr,     // residential address
  OrgName,     // organisation
  OrgDep,      // department
  OrgPhone,    // organisation phone
  OrgAddr,     // organisation address
  PhonePhone,  // reverse look-up number
  CodesTown,   // town name
};
inline constexpr std::size_t SearchFieldCount = 10;

SearchPage PageOfField(SearchField field) noexcept;

// The page's fields in the window's left-to-right order.
std::span<const SearchField> FieldsOfPage(SearchPage page) noexcept;

// Longest text the field accepts, in characters (one byte each in Windows-1251).
std::size_t FieldMaxLength(SearchField field) noexcept;

struct ResultColumn {
  std::string_view title;  // Windows-1251
  int width = 0;           // pixels
};

// Every column of the page's list, the running number "№ п/п" (column 0) included.
std::span<const ResultColumn> ResultColumns(SearchPage page) noexcept;

}  // namespace vd
