/*
 * Turns DirectorySource rows back into the text of the six CSV files. Each file starts with a
 * byte-order mark and its header from SourceFormat.h, followed by one line per row. Windows-1251
 * texts are converted to UTF-8 and houses are written through HouseToText. A flat or office of 0,
 * and the no-department id, become empty cells. FormatSourceTables builds every file in memory,
 * and WriteSourceTables creates the folder and hands all the files over in one call.
 */
#include "tables/SourceWriter.h"

#include <span>
#include <string_view>
#include <vector>

#include "common/Cp1251.h"
#include "files/FileIo.h"
#include "files/OutputFolder.h"
#include "tables/Csv.h"
#include "tables/HouseText.h"
#include "tables/SourceFormat.h"

namespace vd::dialumdb {
namespace {

std::string Utf8(std::string_view cp1251) {
  return Cp1251ToUtf8(cp1251);
}
std::string Number(std::uint32_t value) {
  return std::to_string(value);
}
// A flat of 0 is written as an empty cell, not as "0".
std::string FlatText(std::uint16_t flat) {
  return flat == 0 ? std::string() : Number(flat);
}

// The header uses AppendCsvRow's default style, unlike the report's semicolon table. The
// string_views are copied into strings for the call.
std::string Header(std::span<const std::string_view> columns) {
  std::string out(kUtf8ByteOrderMark);
  AppendCsvRow(out, std::vector<std::string>(columns.begin(), columns.end()));
  return out;
}

}  // namespace

std::map<std::string, std::string> FormatSourceTables(const DirectorySource& source) {
  std::map<std::string, std::string> files;

  // The assignment returns a reference to the string inside the map, and rows are appended through
  // it. References into a std::map stay valid when later files are inserted.
  std::string& localities = files[std::string(kLocalitiesCsv)] = Header(kLocalityColumns);
  for (const LocalityRow& row : source.localities) {
    AppendCsvRow(localities, {Number(row.id), Utf8(row.name)});
  }
  std::string& streets = files[std::string(kStreetsCsv)] = Header(kStreetColumns);
  for (const StreetRow& row : source.streets) {
    AppendCsvRow(streets, {Number(row.id), Number(row.localityId), Utf8(row.name)});
  }
  std::string& residents = files[std::string(kResidentsCsv)] = Header(kResidentColumns);
  for (const ResidentRow& row : source.residents) {
    AppendCsvRow(residents,
                 {Number(row.phone), Utf8(row.surname), Utf8(row.initials), Number(row.streetId),
                  Utf8(HouseToText(row.house)), FlatText(row.flat)});
  }
  std::string& organisations = files[std::string(kOrganisationsCsv)] = Header(kOrganisationColumns);
  for (const OrganisationRow& row : source.organisations) {
    AppendCsvRow(organisations, {Number(row.id), Utf8(row.name), Number(row.streetId),
                                 Utf8(HouseToText(row.house)), FlatText(row.office)});
  }
  std::string& departments = files[std::string(kDepartmentsCsv)] = Header(kDepartmentColumns);
  for (const DepartmentRow& row : source.departments) {
    AppendCsvRow(departments, {Number(row.id), Utf8(row.name)});
  }
  std::string& lines = files[std::string(kOrganisationLinesCsv)] = Header(kOrganisationLineColumns);
  // This is the same rule the reader uses, so a line whose department was settled from an empty
  // cell is written back empty. When there is no such id (nullopt), the comparison is false and
  // every id is written as a number.
  const std::optional<std::uint16_t> noDepartment = NoDepartmentId(source.departments);
  for (const OrganisationLineRow& row : source.organisationLines) {
    const std::string department =
        row.departmentId == noDepartment ? std::string() : Number(row.departmentId);
    AppendCsvRow(lines, {Number(row.phone), Number(row.organisationId), department});
  }
  return files;
}

void WriteSourceTables(const DirectorySource& source, const std::filesystem::path& directory) {
  // All contents are formatted before any file is written, so an exception while formatting writes
  // nothing.
  MakeOutputFolder(directory);
  std::vector<FileToWrite> files;
  for (auto& [name, contents] : FormatSourceTables(source)) {
    files.push_back({directory / name, std::move(contents)});
  }
  WriteFilesTogether(files);
}

}  // namespace vd::dialumdb
