/*
 * Holds the two fixed column lists, residents and organisations, and matches a sheet's header row
 * against one of them. NormalisedHeader brings each header cell and each known name to one
 * comparable form, so differences of case, blanks and a few marks do not matter. MatchSheetHeader
 * then maps each column key to its 1-based column number. It warns on unknown headers and fails on
 * a key named twice or a required column missing. The lists are built once as function-local
 * statics, so the spans handed out by ResidentSheetColumns and OrganisationSheetColumns stay valid
 * for the whole run.
 */
#include "sheets/SheetColumns.h"

#include "common/Cp1251.h"
#include "tables/CellBlanks.h"
#include "tables/QuotedCell.h"

namespace vd::dialumdb {
namespace {

using namespace std::string_view_literals;

// The columns both sheets have, under the same names.
SheetColumn PhoneColumn() {
  // These builders hold the columns that both lists share, so a name added here is accepted in
  // both sheets. The bool is `required`: phone, locality and street are required, and house,
  // building and note are not.
  return SheetColumn{
      "phone", true, {"Телефон", "Тел", "Номер", "Номер телефона", "Phone", "Number"}};
}
SheetColumn LocalityColumn() {
  return SheetColumn{"locality",
                     true,
                     {"Населённый пункт", "Нас. пункт", "Город", "Деревня", "Село", "Посёлок",
                      "Locality", "Town", "City", "Village"}};
}
SheetColumn StreetColumn() {
  return SheetColumn{"street", true, {"Улица", "Street"}};
}
SheetColumn HouseColumn() {
  return SheetColumn{"house", false, {"Дом", "Дом №", "House"}};
}
SheetColumn BuildingColumn() {
  return SheetColumn{"building", false, {"Корпус", "Корп", "Строение", "Building"}};
}
SheetColumn NoteColumn() {
  return SheetColumn{"note", false, {"Примечание", "Комментарий", "Notes", "Note", "Comment"}};
}

// Built on first call and kept for the program's life; the span returned by ResidentSheetColumns
// points into it. Surname and full_name are both optional here, because ImportSheets demands one
// of them itself.
const std::vector<SheetColumn>& ResidentColumns() {
  static const std::vector<SheetColumn> columns{
      PhoneColumn(),
      {"surname", false, {"Фамилия", "Surname", "Last name", "Family name"}},
      {"full_name", false, {"ФИО", "Фамилия Имя Отчество", "Full name"}},
      {"initials", false, {"Инициалы", "И.О.", "Initials"}},
      {"first_name", false, {"Имя", "First name", "Given name"}},
      {"patronymic", false, {"Отчество", "Patronymic", "Middle name"}},
      LocalityColumn(),
      StreetColumn(),
      HouseColumn(),
      BuildingColumn(),
      {"flat", false, {"Квартира", "Кв", "Flat", "Apartment"}},
      NoteColumn(),
  };
  return columns;
}

const std::vector<SheetColumn>& OrganisationColumns() {
  static const std::vector<SheetColumn> columns{
      PhoneColumn(),
      {"organisation",
       true,
       {"Организация", "Название", "Наименование", "Organisation", "Organization", "Name"}},
      {"department", false, {"Отдел", "Подразделение", "Department"}},
      LocalityColumn(),
      StreetColumn(),
      HouseColumn(),
      BuildingColumn(),
      {"office", false, {"Офис", "Кабинет", "Помещение", "Office", "Room"}},
      NoteColumn(),
  };
  return columns;
}

// Every accepted name of every column, with columns split by "; " and names by ", ", for the
// warning about an unknown header. For example, columns {A, B} and {C} give "A, B; C".
std::string NameList(std::span<const SheetColumn> columns) {
  std::string list;
  for (const SheetColumn& column : columns) {
    if (!list.empty()) list += "; ";
    for (std::size_t i = 0; i < column.names.size(); ++i) {
      if (i != 0) list += ", ";
      list += column.names[i];
    }
  }
  return list;
}

// Quoted names joined as an English list: {A, B, C} gives "A", "B" or "C", and a single name gives
// just "A".
std::string Names(const SheetColumn& column) {
  std::string list;
  for (std::size_t i = 0; i < column.names.size(); ++i) {
    if (i != 0) list += i + 1 == column.names.size() ? " or " : ", ";
    list += "\"" + std::string(column.names[i]) + "\"";
  }
  return list;
}

}  // namespace

std::span<const SheetColumn> ResidentSheetColumns() {
  return ResidentColumns();
}
std::span<const SheetColumn> OrganisationSheetColumns() {
  return OrganisationColumns();
}

std::string NormalisedHeader(std::string_view utf8) {
  // A header that Windows-1251 cannot write matches nothing; it still needs a stable form.
  const std::string collapsed = CollapseBlanks(utf8);
  // value_or keeps the collapsed UTF-8 when conversion fails, so the cell still gets a form
  // instead of being dropped.
  const std::string cp1251 = Utf8ToCp1251(collapsed).value_or(collapsed);
  std::string out;
  for (char c : Cp1251ToUpper(cp1251)) {
    if (c == '\xA8') c = '\xC5';  // Ё -> Е
    // Blanks, underscores, full stops and № carry no meaning in a header ("Нас. пункт", "Дом №").
    if (c == ' ' || c == '\t' || c == '_' || c == '.' || c == '\xB9') continue;
    out += c;
  }
  return out;
}

SheetHeader MatchSheetHeader(const CsvRecord& header, std::span<const SheetColumn> expected,
                             const std::string& file, Diagnostics& diagnostics) {
  SheetHeader result;
  // Columns are numbered from 1 (i + 1), as ColumnNumbers and the diagnostics number them. A
  // header that is empty after normalising, such as a blank cell, is skipped with no warning.
  for (std::size_t i = 0; i < header.fields.size(); ++i) {
    const std::string title = NormalisedHeader(header.fields[i]);
    if (title.empty()) continue;
    const SheetColumn* found = nullptr;
    // Every name of every column is tried and the loop does not stop at a hit, so when a header
    // fits names of two columns, the later column in `expected` wins. Both sides are normalised,
    // so "Нас. пункт" and "нас пункт" compare equal.
    for (const SheetColumn& column : expected) {
      for (const std::string_view name : column.names) {
        if (NormalisedHeader(name) == title) found = &column;
      }
    }
    if (!found) {
      diagnostics.Warning(file, header.line, i + 1,
                          "the header " + QuotedCell(header.fields[i]) +
                              " names no column the import knows, so the column is left out; "
                              "the headers it knows are " +
                              NameList(expected));
      continue;
    }
    // emplace keeps the first column number for a key. A second header naming the same key is an
    // error that cites the first column's number, and ok turns false.
    const auto [it, fresh] = result.columns.emplace(std::string(found->key), i + 1);
    if (!fresh) {
      diagnostics.Error(file, header.line, i + 1,
                        "the header " + QuotedCell(header.fields[i]) +
                            " names the same column as column " + std::to_string(it->second));
      result.ok = false;
    }
  }
  // Required columns are checked once the whole row is matched, so each missing column gives one
  // error, at column 0 because there is no cell to point at.
  for (const SheetColumn& column : expected) {
    if (column.required && !result.columns.contains(column.key)) {
      diagnostics.Error(file, header.line, 0,
                        "the header row has no column for " + std::string(column.key) +
                            "; it may be called " + Names(column));
      result.ok = false;
    }
  }
  return result;
}

}  // namespace vd::dialumdb
