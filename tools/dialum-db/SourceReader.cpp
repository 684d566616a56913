/*
 * Reads the six CSV tables of a directory source into DirectorySource rows, checking every cell
 * and reporting each problem at its file, line and column. For each table, OpenTable reads and
 * parses the file and maps lowercased header titles to 1-based column numbers kept in
 * SourceTables::columns. ReadTable then runs one RowReader per record and keeps the row only if
 * none of its cells failed. Text cells become upper-case Windows-1251. Organisation lines without
 * a department are read before their id is known, so SettleNoDepartment must run after every table
 * is in.
 */
#include "SourceReader.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>

#include "Csv.h"
#include "FileIo.h"
#include "HouseText.h"
#include "SourceFormat.h"
#include "SourceLetters.h"
#include "common/Cp1251.h"
#include "common/TerminalText.h"
#include "directory/DirectoryTables.h"

namespace vd::dialumdb {
namespace {

using ColumnNumbers = std::map<std::string, std::size_t, std::less<>>;

// Beyond every real id, until the departments are known.
constexpr std::uint16_t kNoDepartmentMark = 0xFFFF;

// Only spaces and tabs are trimmed; any other whitespace stays in the cell.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string Quoted(std::string_view utf8) {
  return "\"" + std::string(utf8) + "\"";
}

// The first UTF-8 character of text that Windows-1251 cannot write, for the error message.
std::string FirstUnwritable(std::string_view utf8) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The length comes from the lead byte alone: below 0x80 one byte, below 0xE0 two, below 0xF0
    // three, otherwise four; substr shortens a piece that would run past the end.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const std::string_view character = utf8.substr(i, length);
    // Each character is converted on its own, so the first one that fails is the one named; a
    // failing piece that is not even valid UTF-8 gets the advice to save the table as UTF-8
    // instead.
    if (!Utf8ToCp1251(character)) {
      if (!IsValidUtf8(character)) {
        return "a byte that is not UTF-8 (save the table as \"CSV UTF-8\")";
      }
      return Quoted(character);
    }
    i += length;
  }
  return "a character";
}

// Reads the cells of one record, reporting each problem at its cell.
class RowReader {
 public:
  RowReader(std::string_view file, const CsvRecord& record, const ColumnNumbers& columns,
            Diagnostics& diagnostics)
      : file_(file), record_(record), columns_(columns), diagnostics_(diagnostics) {}

  // False once any cell of the record has been reported as an error; warnings leave it true.
  bool ok() const noexcept { return ok_; }

  // Accepts only decimal digits after trimming, with no sign. Stopping as soon as the value
  // reaches limit keeps value * 10 from overflowing. For example, with limit 1000 the cell "12345"
  // stops at 1234 and is reported as too large.
  std::optional<std::uint32_t> Number(std::string_view column, std::uint64_t limit,
                                      const char* allowed) {
    const std::string_view cell = TrimBlanks(Cell(column));
    if (cell.empty()) return Problem(column, "is empty; " + std::string(allowed));
    std::uint64_t value = 0;
    for (const char c : cell) {
      if (c < '0' || c > '9') return Problem(column, Quoted(cell) + " is not a number");
      value = value * 10 + static_cast<unsigned>(c - '0');
      if (value >= limit) break;
    }
    if (value >= limit) return Problem(column, Quoted(cell) + " is too large; " + allowed);
    return static_cast<std::uint32_t>(value);
  }

  std::optional<std::uint16_t> Id(std::string_view column, std::size_t capacity) {
    // capacity is one past the largest id: with 100 the message says 0 to 99 and Number accepts
    // values below 100. The cast to uint16_t is exact while capacity is at most 65536.
    const std::string allowed = "ids go from 0 to " + std::to_string(capacity - 1);
    const auto value = Number(column, capacity, allowed.c_str());
    if (!value) return std::nullopt;
    return static_cast<std::uint16_t>(*value);
  }

  // Digits, optionally grouped with hyphens or blanks as numbers are printed (2-34-56).
  std::optional<std::uint32_t> Phone(std::string_view column) {
    const std::string_view cell = TrimBlanks(Cell(column));
    std::string digits;
    // Hyphens and spaces are skipped wherever they fall, so "2-34-56" gives 23456; any other
    // character rejects the cell.
    for (const char c : cell) {
      if (c >= '0' && c <= '9') {
        digits += c;
      } else if (c != '-' && c != ' ') {
        return Problem(column, Quoted(cell) + " is not a phone number");
      }
    }
    if (digits.empty()) return Problem(column, "is empty; every entry needs its number");
    // The five-digit limit is checked before stoul, so the conversion can neither overflow nor,
    // with digits known to be non-empty, throw.
    if (digits.size() > 5) {
      return Problem(column, Quoted(cell) + " has more than five digits; numbers go up to 99999");
    }
    return static_cast<std::uint32_t>(std::stoul(digits));
  }

  std::optional<std::uint16_t> House(std::string_view column) {
    auto text = Text(column);
    if (!text) return std::nullopt;
    // A house word in hex ("#0C35") has Latin digits that are not letters at all.
    if (!text->starts_with('#')) {
      // The swap works on the Windows-1251 text that Text returned, so the warning converts it
      // back to UTF-8 for display.
      const std::string cyrillic = CyrillicLookAlikes(*text);
      if (cyrillic != *text) {
        Warn(column, Quoted(Cell(column)) + " has Latin letters; read as the Cyrillic " +
                         Quoted(Cp1251ToUtf8(cyrillic)));
        text = cyrillic;
      }
    }
    HouseParse house = ParseHouse(*text);
    if (!house.word) return Problem(column, Quoted(Cell(column)) + ": " + house.problem);
    return house.word;
  }

  // A flat or office number; an empty cell means none.
  std::optional<std::uint16_t> Flat(std::string_view column) {
    // A blank cell gives 0, the value for no flat, and never reaches Number, which would report it
    // as empty.
    if (TrimBlanks(Cell(column)).empty()) return std::uint16_t{0};
    const auto value = Number(column, 65536, "flat numbers go from 1 to 65534");
    if (!value) return std::nullopt;
    return static_cast<std::uint16_t>(*value);
  }

  // Upper-case Windows-1251.
  std::optional<std::string> Text(std::string_view column) {
    const std::string_view cell = TrimBlanks(Cell(column));
    const auto cp1251 = Utf8ToCp1251(cell);
    if (!cp1251) {
      return Problem(column, Quoted(cell) + " holds " + FirstUnwritable(cell) +
                                 ", which Windows-1251 cannot write");
    }
    // The checks run on the converted bytes; the separator byte is refused because the database
    // uses it inside stored names.
    for (const char c : *cp1251) {
      if (c == kInitialsSeparator) {
        return Problem(column, "holds the byte 0x01, which the database uses to end the surname");
      }
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
        return Problem(column, Quoted(cell) + " holds a control character (tab or line break)");
      }
    }
    // The limit counts Windows-1251 bytes, one per character, so Cyrillic text is measured at half
    // its UTF-8 length.
    if (cp1251->size() > kMaxTextLength) {
      return Problem(column, "is " + std::to_string(cp1251->size()) +
                                 " bytes long in Windows-1251, more than " +
                                 std::to_string(kMaxTextLength));
    }
    return Cp1251ToUpper(*cp1251);
  }

  // Letters only: full stops and blanks, as in "И. П.", are dropped.
  std::optional<std::string> Initials(std::string_view column) {
    auto text = Text(column);
    if (!text) return std::nullopt;
    // Full stops and blanks are removed after the upper-case conversion, so "и. п." becomes "ИП";
    // the first character left that is not a letter is named in the error.
    std::erase_if(*text, [](char c) { return c == '.' || c == ' '; });
    const auto other =
        std::find_if(text->begin(), text->end(), [](char c) { return !IsLetter(c); });
    if (other != text->end()) {
      return Problem(column, Quoted(TrimBlanks(Cell(column))) + " holds " +
                                 Quoted(Cp1251ToUtf8(std::string(1, *other))) +
                                 ", which is not a letter; initials are letters only");
    }
    return text;
  }

  // An empty department_id means a line without a department.
  std::optional<std::uint16_t> DepartmentId(std::string_view column) {
    // The mark stands in until SettleNoDepartment replaces it with the id that no department row
    // uses.
    if (TrimBlanks(Cell(column)).empty()) return kNoDepartmentMark;
    return Id(column, kDepartmentCapacity);
  }

  void Warn(std::string_view column, const std::string& message) {
    diagnostics_.Warning(std::string(file_), record_.line, ColumnNumber(column),
                         std::string(column) + ": " + message);
  }

 private:
  // A record shorter than the header reads its missing cells as empty, and each reader then treats
  // them as empty cells.
  std::string_view Cell(std::string_view column) const {
    const std::size_t index = ColumnNumber(column) - 1;
    return index < record_.fields.size() ? std::string_view(record_.fields[index])
                                         : std::string_view();
  }
  // The column must be in the map, because find is dereferenced without a check; OpenTable fails
  // unless every expected column is in the header.
  std::size_t ColumnNumber(std::string_view column) const { return columns_.find(column)->second; }

  // Returns nullopt so a reader can report and fail in one return statement; ReadTable then drops
  // the row through ok().
  std::nullopt_t Problem(std::string_view column, const std::string& message) {
    diagnostics_.Error(std::string(file_), record_.line, ColumnNumber(column),
                       std::string(column) + ": " + message);
    ok_ = false;
    return std::nullopt;
  }

  // These are views and references, so a RowReader must not outlive the record, the column map or
  // the diagnostics it was built on; ReadTable makes one per record.
  std::string_view file_;
  const CsvRecord& record_;
  const ColumnNumbers& columns_;
  Diagnostics& diagnostics_;
  bool ok_ = true;
};

// Reads a file and matches its header against the expected columns. nullopt when the file cannot
// be used at all.
std::optional<CsvTable> OpenTable(const std::filesystem::path& directory, std::string_view file,
                                  std::span<const std::string_view> expected,
                                  ColumnNumbers& columns, Diagnostics& diagnostics) {
  const std::string name(file);
  std::string text;
  try {
    text = ReadTextFile(directory / name);
  } catch (const std::exception& error) {
    diagnostics.Error(name, 0, 0, error.what());
    return std::nullopt;
  }
  auto table = ParseCsv(text, name, diagnostics);
  if (!table) return std::nullopt;

  const CsvRecord& header = table->header;
  for (std::size_t i = 0; i < header.fields.size(); ++i) {
    // Titles are trimmed and ASCII-lowercased, so " Phone" and "PHONE" both match phone, and two
    // titles that end up in the same form count as a duplicate.
    std::string title(TrimBlanks(header.fields[i]));
    for (char& c : title) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (columns.contains(title)) {
      diagnostics.Error(name, header.line, i + 1, "column \"" + title + "\" appears twice");
      return std::nullopt;
    }
    // Columns are numbered from 1, so 0 can mean no particular column in diagnostics and in
    // ColumnOf.
    columns.emplace(title, i + 1);
  }
  bool complete = true;
  // Every missing column is reported before giving up, not just the first one.
  for (const std::string_view column : expected) {
    if (!columns.contains(column)) {
      diagnostics.Error(name, header.line, 0,
                        "the header row has no column \"" + std::string(column) + "\"");
      complete = false;
    }
  }
  if (!complete) return std::nullopt;
  return table;
}

template <typename Row, typename ReadRow, std::size_t N>
void ReadTable(const std::filesystem::path& directory, std::string_view file,
               const std::array<std::string_view, N>& expected, SourceTables& tables,
               std::vector<Row>& rows, Diagnostics& diagnostics, ReadRow readRow) {
  // The map lives in tables, so ColumnOf can later place errors such as SettleNoDepartment's at
  // the right column.
  ColumnNumbers& columns = tables.columns[std::string(file)];
  const auto table = OpenTable(directory, file, expected, columns, diagnostics);
  if (!table) return;
  for (const CsvRecord& record : table->records) {
    RowReader reader(file, record, columns, diagnostics);
    // Every cell reader in the lambda runs even after an earlier cell failed, so one record
    // reports all of its bad cells; value_or fills the gaps in a row that is then dropped.
    Row row = readRow(reader);
    row.line = record.line;
    if (reader.ok()) rows.push_back(std::move(row));
  }
}

// Lines without a department take the id that no department row defines; they are read before
// that is known.
void SettleNoDepartment(SourceTables& tables, Diagnostics& diagnostics) {
  DirectorySource& source = tables.source;
  // The id comes from the department rows that were read; nullopt means none is free, and then
  // every line without a department is reported.
  const std::optional<std::uint16_t> none = NoDepartmentId(source.departments);
  for (OrganisationLineRow& row : source.organisationLines) {
    if (row.departmentId != kNoDepartmentMark) continue;
    if (none) {
      row.departmentId = *none;
    } else {
      // The row keeps the mark as its department id; only this error records the problem.
      diagnostics.Error(std::string(kOrganisationLinesCsv), row.line,
                        tables.ColumnOf(kOrganisationLinesCsv, "department_id"),
                        "department_id: is empty, but every department id is taken");
    }
  }
}

}  // namespace

std::size_t SourceTables::ColumnOf(std::string_view file, std::string_view column) const {
  const auto f = columns.find(file);
  // Returns 0 for an unknown file or column, the same 0 the readers pass for problems not tied to
  // one column.
  if (f == columns.end()) return 0;
  const auto c = f->second.find(column);
  return c == f->second.end() ? 0 : c->second;
}

SourceTables ReadSourceTables(const std::filesystem::path& directory, Diagnostics& diagnostics) {
  SourceTables tables;
  DirectorySource& source = tables.source;

  ReadTable(directory, kLocalitiesCsv, kLocalityColumns, tables, source.localities, diagnostics,
            [](RowReader& r) {
              LocalityRow row;
              row.id = r.Id("id", kLocalityCapacity).value_or(0);
              row.name = r.Text("name").value_or("");
              return row;
            });
  ReadTable(directory, kStreetsCsv, kStreetColumns, tables, source.streets, diagnostics,
            [](RowReader& r) {
              StreetRow row;
              row.id = r.Id("id", kStreetCapacity).value_or(0);
              row.localityId = r.Id("locality_id", kLocalityCapacity).value_or(0);
              row.name = r.Text("name").value_or("");
              return row;
            });
  ReadTable(directory, kResidentsCsv, kResidentColumns, tables, source.residents, diagnostics,
            [](RowReader& r) {
              ResidentRow row;
              row.phone = r.Phone("phone").value_or(0);
              row.surname = r.Text("surname").value_or("");
              row.initials = r.Initials("initials").value_or("");
              row.streetId = r.Id("street_id", kStreetCapacity).value_or(0);
              row.house = r.House("house").value_or(0);
              row.flat = r.Flat("flat").value_or(0);
              // This is checked only when every cell read, so the warning never joins errors about
              // the same row; the flat is kept but, with house 0, not shown.
              if (r.ok() && row.house == 0 && HasFlatNumber(row.flat)) {
                r.Warn("flat", "is not shown, because the row gives no house");
              }
              return row;
            });
  ReadTable(directory, kOrganisationsCsv, kOrganisationColumns, tables, source.organisations,
            diagnostics, [](RowReader& r) {
              OrganisationRow row;
              row.id = r.Id("id", kOrganisationCapacity).value_or(0);
              row.name = r.Text("name").value_or("");
              row.streetId = r.Id("street_id", kStreetCapacity).value_or(0);
              row.house = r.House("house").value_or(0);
              row.office = r.Flat("office").value_or(0);
              if (r.ok() && row.house == 0 && HasFlatNumber(row.office)) {
                r.Warn("office", "is not shown, because the row gives no house");
              }
              return row;
            });
  ReadTable(directory, kDepartmentsCsv, kDepartmentColumns, tables, source.departments, diagnostics,
            [](RowReader& r) {
              DepartmentRow row;
              row.id = r.Id("id", kDepartmentCapacity).value_or(0);
              row.name = r.Text("name").value_or("");
              return row;
            });
  ReadTable(directory, kOrganisationLinesCsv, kOrganisationLineColumns, tables,
            source.organisationLines, diagnostics, [](RowReader& r) {
              OrganisationLineRow row;
              row.phone = r.Phone("phone").value_or(0);
              row.organisationId = r.Id("organisation_id", kOrganisationCapacity).value_or(0);
              row.departmentId = r.DepartmentId("department_id").value_or(0);
              return row;
            });
  // Must come after the departments table is read, since the free id depends on every department
  // row.
  SettleNoDepartment(tables, diagnostics);
  return tables;
}

}  // namespace vd::dialumdb
