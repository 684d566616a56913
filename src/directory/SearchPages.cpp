/*
 * Answers four look-ups by switch over fixed tables: a field's page, a page's fields, a field's
 * longest text and a page's result columns. The returned spans point into namespace-scope
 * constexpr arrays, so they stay valid for the whole run and callers may keep them. SearchState
 * uses these answers to cut field texts, to route a field change to its page's search, and to
 * match column indexes to sort modes.
 */
#include "directory/SearchPages.h"

#include <array>

#include "directory/Cp1251Literal.h"

namespace vd {

namespace {

// Fields per page in the window's left-to-right order; FieldsOfPage hands these arrays out whole.
constexpr std::array<SearchField, 4> FlatFields = {SearchField::FlatSur, SearchField::FlatIni,
                                                   SearchField::FlatPhone, SearchField::FlatAdr};
constexpr std::array<SearchField, 4> OrgFields = {SearchField::OrgName, SearchField::OrgDep,
                                                  SearchField::OrgPhone, SearchField::OrgAddr};
constexpr std::array<SearchField, 1> PhoneFields = {SearchField::PhonePhone};
constexpr std::array<SearchField, 1> CodesFields = {SearchField::CodesTown};

// Every page's column list begins with RunningNumber, so column 0 is the running number and the
// columns SearchState sorts by start at 1.
constexpr ResultColumn RunningNumber{Cp1251<"№ п/п">, 65};
constexpr ResultColumn PhoneColumn{Cp1251<"Телефон">, 65};
constexpr ResultColumn AddressColumn{Cp1251<"Адрес">, 450};

// Flat column 2 is the name and organisation columns 2 and 3 are organisation and department, the
// same indexes setSortMode maps to ByName, ByOrganisation and ByDepartment.
constexpr std::array<ResultColumn, 4> FlatColumns = {
    RunningNumber, PhoneColumn, ResultColumn{Cp1251<"Ф.И.О.">, 200}, AddressColumn};
constexpr std::array<ResultColumn, 5> OrgColumns = {
    RunningNumber, PhoneColumn, ResultColumn{Cp1251<"Организация">, 180},
    ResultColumn{Cp1251<"Отдел">, 80}, AddressColumn};
constexpr std::array<ResultColumn, 4> PhoneColumns = {
    RunningNumber, PhoneColumn, ResultColumn{Cp1251<"Ф.И.О. / Организация (Отдел)">, 260},
    AddressColumn};
constexpr std::array<ResultColumn, 4> CodesColumns = {
    RunningNumber, ResultColumn{Cp1251<"Область">, 140}, ResultColumn{Cp1251<"Нас. пункт">, 180},
    ResultColumn{Cp1251<"Код">, 240}};

}  // namespace

// CodesTown breaks out to the return after the switch, so Codes is also what any value outside the
// enum yields.
SearchPage PageOfField(SearchField field) noexcept {
  switch (field) {
    case SearchField::FlatSur:
    case SearchField::FlatIni:
    case SearchField::FlatPhone:
    case SearchField::FlatAdr:
      return SearchPage::Flat;
    case SearchField::OrgName:
    case SearchField::OrgDep:
    case SearchField::OrgPhone:
    case SearchField::OrgAddr:
      return SearchPage::Org;
    case SearchField::PhonePhone:
      return SearchPage::Phone;
    case SearchField::CodesTown:
      break;
  }
  return SearchPage::Codes;
}

std::span<const SearchField> FieldsOfPage(SearchPage page) noexcept {
  switch (page) {
    case SearchPage::Flat:
      return FlatFields;
    case SearchPage::Org:
      return OrgFields;
    case SearchPage::Phone:
      return PhoneFields;
    case SearchPage::Codes:
      break;
  }
  return CodesFields;
}

// For example, a surname keeps 30 characters, initials 5, any phone 10; the address, organisation,
// department and town fields fall to the default of 50.
std::size_t FieldMaxLength(SearchField field) noexcept {
  switch (field) {
    case SearchField::FlatSur:
      return 30;
    case SearchField::FlatIni:
      return 5;
    case SearchField::FlatPhone:
    case SearchField::OrgPhone:
    case SearchField::PhonePhone:
      return 10;
    default:
      return 50;
  }
}

std::span<const ResultColumn> ResultColumns(SearchPage page) noexcept {
  switch (page) {
    case SearchPage::Flat:
      return FlatColumns;
    case SearchPage::Org:
      return OrgColumns;
    case SearchPage::Phone:
      return PhoneColumns;
    case SearchPage::Codes:
      break;
  }
  return CodesColumns;
}

}  // namespace vd
