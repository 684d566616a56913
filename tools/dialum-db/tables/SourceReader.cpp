/*
 * Reads the six source CSV files one after another, each through OpenTable, which checks the
 * file's size, decodes it to UTF-8, parses it and maps each trimmed, lower-cased header title to
 * its 1-based column number in SourceTables::columns. ReadTable then passes each record to a
 * per-table lambda that reads its cells through a CellReader, and keeps the row only when that
 * reader reports no problem. An organisation line with an empty department_id carries
 * kNoDepartmentMark until every table is read; SettleNoDepartment, run last, replaces that mark or
 * reports an error. A file that cannot be read or parsed, or whose header is incomplete, adds an
 * error and leaves only its own table empty.
 */
#include "tables/SourceReader.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>

#include "common/Cp1251.h"
#include "directory/DirectoryTables.h"
#include "files/FileIo.h"
#include "sheets/SheetBudget.h"
#include "sheets/SheetText.h"
#include "tables/CellReader.h"
#include "tables/Csv.h"
#include "tables/QuotedCell.h"
#include "tables/SourceFormat.h"

namespace vd::dialumdb {
namespace {

// Beyond every real id, until the departments are known.
constexpr std::uint16_t kNoDepartmentMark = 0xFFFF;

// An empty department_id means a line without a department.
std::optional<std::uint16_t> DepartmentId(CellReader& reader, std::string_view column) {
  // An empty cell yields the mark itself rather than nullopt, so the row stays valid; a filled
  // cell goes through the usual id check against kDepartmentCapacity.
  if (reader.IsEmpty(column)) return kNoDepartmentMark;
  return reader.Id(column, kDepartmentCapacity);
}

// Reads a file and matches its header against the expected columns. nullopt when the file cannot
// be used at all.
std::optional<CsvTable> OpenTable(const std::filesystem::path& directory, std::string_view file,
                                  std::span<const std::string_view> expected,
                                  ColumnNumbers& columns, SheetEncoding encoding,
                                  Diagnostics& diagnostics) {
  const std::string name(file);
  if (const std::string tooLarge = FileSizeProblem(directory / name); !tooLarge.empty()) {
    diagnostics.Error(name, 0, 0, tooLarge);
    return std::nullopt;
  }
  std::string text;
  // Reading or decoding may throw. The exception's text becomes an error on this file, and the
  // other tables are still read.
  try {
    text = DecodeSheetText(ReadTextFile(directory / name), encoding).utf8;
  } catch (const std::exception& error) {
    diagnostics.Error(name, 0, 0, error.what());
    return std::nullopt;
  }
  // ParseCsv reports its own problems, so a nullopt here only has to stop this table.
  auto table = ParseCsv(text, name, diagnostics);
  if (!table) return std::nullopt;

  const CsvRecord& header = table->header;
  // Titles are trimmed and ASCII-lower-cased before matching, so " PHONE" finds "phone"; bytes
  // outside A-Z are left as they are. Column numbers are stored 1-based (i + 1), because 0 stands
  // for no column.
  for (std::size_t i = 0; i < header.fields.size(); ++i) {
    std::string title(TrimBlanks(header.fields[i]));
    for (char& c : title) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    // Any repeated title rejects the whole file, including a repeated extra column, since a cell
    // could not tell which of the two to read. Titles already stored stay in the map.
    if (columns.contains(title)) {
      diagnostics.Error(name, header.line, i + 1, "column " + QuotedCell(title) + " appears twice");
      return std::nullopt;
    }
    columns.emplace(title, i + 1);
  }
  bool complete = true;
  // Every missing column is reported before the file is given up, so one run names all of them.
  // Extra columns stay in the map but are never read.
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
  // The entry in tables.columns is created even when the file fails, and it is kept so that
  // ColumnOf can place later diagnostics.
  ColumnNumbers& columns = tables.columns[std::string(file)];
  const auto table = OpenTable(directory, file, expected, columns, tables.encoding, diagnostics);
  if (!table) return;
  for (const CsvRecord& record : table->records) {
    // Each record gets a fresh CellReader, so one row's problems never reject another row.
    // row.line is set after readRow, so every row type needs a line field. A row whose reader is
    // not ok is dropped before any later step sees it.
    CellReader reader(file, record, columns, diagnostics);
    Row row = readRow(reader);
    row.line = record.line;
    if (reader.ok()) rows.push_back(std::move(row));
  }
}

// Lines without a department take the id that no department row defines; they are read before
// that is known.
void SettleNoDepartment(SourceTables& tables, Diagnostics& diagnostics) {
  DirectorySource& source = tables.source;
  // The placeholder is swapped only after the departments are known. When NoDepartmentId gives no
  // id, every placeholder row gets an error at the department_id column.
  const std::optional<std::uint16_t> none = NoDepartmentId(source.departments);
  for (OrganisationLineRow& row : source.organisationLines) {
    if (row.departmentId != kNoDepartmentMark) continue;
    if (none) {
      row.departmentId = *none;
    } else {
      diagnostics.Error(std::string(kOrganisationLinesCsv), row.line,
                        tables.ColumnOf(kOrganisationLinesCsv, "department_id"),
                        "department_id: is empty, but every department id is taken");
    }
  }
}

}  // namespace

// Returns 0 for an unknown file or column, the same value OpenTable's whole-file errors use. The
// maps' std::less<> lets the lookup take string_views without building strings.
std::size_t SourceTables::ColumnOf(std::string_view file, std::string_view column) const {
  const auto f = columns.find(file);
  if (f == columns.end()) return 0;
  const auto c = f->second.find(column);
  return c == f->second.end() ? 0 : c->second;
}

SourceTables ReadSourceTables(const std::filesystem::path& directory, Diagnostics& diagnostics,
                              SheetEncoding encoding) {
  // The tables are read in a fixed order and none of the readers looks at another table's rows,
  // except the final settling step, which needs the departments.
  SourceTables tables;
  tables.encoding = encoding;
  DirectorySource& source = tables.source;

  ReadTable(directory, kLocalitiesCsv, kLocalityColumns, tables, source.localities, diagnostics,
            [](CellReader& r) {
              LocalityRow row;
              // A failed cell falls back to 0 or an empty text only to finish building the row.
              // Because that reader is then not ok, the placeholder never reaches the result.
              row.id = r.Id("id", kLocalityCapacity).value_or(0);
              row.name = r.Text("name").value_or("");
              return row;
            });
  ReadTable(directory, kStreetsCsv, kStreetColumns, tables, source.streets, diagnostics,
            [](CellReader& r) {
              StreetRow row;
              row.id = r.Id("id", kStreetCapacity).value_or(0);
              row.localityId = r.Id("locality_id", kLocalityCapacity).value_or(0);
              row.name = r.Text("name").value_or("");
              return row;
            });
  ReadTable(directory, kResidentsCsv, kResidentColumns, tables, source.residents, diagnostics,
            [](CellReader& r) {
              ResidentRow row;
              row.phone = r.Phone("phone").value_or(0);
              row.surname = r.Text("surname").value_or("");
              row.initials = r.Initials("initials").value_or("");
              row.streetId = r.Id("street_id", kStreetCapacity).value_or(0);
              row.house = r.House("house").value_or(0);
              row.flat = r.Flat("flat").value_or(0);
              // Testing r.ok() first keeps a row that is already rejected from also getting this
              // warning. A house of 0 is taken to mean that no house was given.
              if (r.ok() && row.house == 0 && HasFlatNumber(row.flat)) {
                r.Warn("flat", "is not shown, because the row gives no house");
              }
              return row;
            });
  ReadTable(directory, kOrganisationsCsv, kOrganisationColumns, tables, source.organisations,
            diagnostics, [](CellReader& r) {
              OrganisationRow row;
              row.id = r.Id("id", kOrganisationCapacity).value_or(0);
              row.name = r.Text("name").value_or("");
              row.streetId = r.Id("street_id", kStreetCapacity).value_or(0);
              row.house = r.House("house").value_or(0);
              row.office = r.Flat("office").value_or(0);
              // This follows the resident rule: an office without a house gets a warning.
              if (r.ok() && row.house == 0 && HasFlatNumber(row.office)) {
                r.Warn("office", "is not shown, because the row gives no house");
              }
              return row;
            });
  ReadTable(directory, kDepartmentsCsv, kDepartmentColumns, tables, source.departments, diagnostics,
            [](CellReader& r) {
              DepartmentRow row;
              row.id = r.Id("id", kDepartmentCapacity).value_or(0);
              row.name = r.Text("name").value_or("");
              return row;
            });
  ReadTable(directory, kOrganisationLinesCsv, kOrganisationLineColumns, tables,
            source.organisationLines, diagnostics, [](CellReader& r) {
              OrganisationLineRow row;
              row.phone = r.Phone("phone").value_or(0);
              row.organisationId = r.Id("organisation_id", kOrganisationCapacity).value_or(0);
              // value_or(0) only applies when a filled department_id fails its check, and that row
              // is then dropped.
              row.departmentId = DepartmentId(r, "department_id").value_or(0);
              return row;
            });
  // This step must come after every ReadTable, because it reads the departments and then changes
  // the organisation lines.
  SettleNoDepartment(tables, diagnostics);
  return tables;
}

}  // namespace vd::dialumdb
