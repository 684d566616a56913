#include "tables/DirectoryCompiler.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "common/Cp1251.h"
#include "directory/DirectoryFileLoaders.h"
#include "directory/EntryTexts.h"
#include "tables/SourceFormat.h"

namespace vd::dialumdb {
namespace {

// Capacity of a count stored in 16 bits.
constexpr std::size_t kCountLimit = 65535;

// Runs the checks on the parsed rows that need several rows or several tables at once, adding
// warnings and errors to the shared Diagnostics.
class Checker {
 public:
  Checker(const SourceTables& tables, Diagnostics& diagnostics)
      : tables_(tables), source_(tables.source), diagnostics_(diagnostics) {}

  // The checks are independent of one another. Capacity, same-number and duplicate-id checks come
  // first, then references are checked against the ids that each table defines.
  void Run() {
    CheckCapacity(source_.localities, kLocalitiesCsv, kCountLimit, "localities");
    CheckCapacity(source_.streets, kStreetsCsv, kStreetCapacity, "streets");
    CheckCapacity(source_.residents, kResidentsCsv, kFlatEntryCapacity, "residential entries");
    CheckCapacity(source_.organisations, kOrganisationsCsv, kOrganisationCapacity, "organisations");
    CheckCapacity(source_.departments, kDepartmentsCsv, kCountLimit, "departments");
    CheckCapacity(source_.organisationLines, kOrganisationLinesCsv, kOrgEntryCapacity,
                  "organisation lines");

    CheckSurnameSpellings();
    CheckEntriesPerNumber(source_.residents, kResidentsCsv);
    CheckEntriesPerNumber(source_.organisationLines, kOrganisationLinesCsv);

    const auto localities = DefinedIds(source_.localities, kLocalitiesCsv, "locality");
    const auto streets = DefinedIds(source_.streets, kStreetsCsv, "street");
    const auto organisations = DefinedIds(source_.organisations, kOrganisationsCsv, "organisation");
    const auto departments = DefinedIds(source_.departments, kDepartmentsCsv, "department");

    for (const StreetRow& row : source_.streets) {
      CheckReference(localities, row.localityId, kStreetsCsv, row.line, "locality_id", "locality",
                     kLocalitiesCsv);
    }
    for (const ResidentRow& row : source_.residents) {
      CheckReference(streets, row.streetId, kResidentsCsv, row.line, "street_id", "street",
                     kStreetsCsv);
    }
    for (const OrganisationRow& row : source_.organisations) {
      CheckReference(streets, row.streetId, kOrganisationsCsv, row.line, "street_id", "street",
                     kStreetsCsv);
    }
    // Organisation lines whose department equals the departments table's no-department id skip the
    // check. When that id is nullopt, no uint16 value equals it, so every line is checked.
    const std::optional<std::uint16_t> noDepartment = NoDepartmentId(source_.departments);
    for (const OrganisationLineRow& row : source_.organisationLines) {
      CheckReference(organisations, row.organisationId, kOrganisationLinesCsv, row.line,
                     "organisation_id", "organisation", kOrganisationsCsv);
      if (row.departmentId == noDepartment) continue;
      CheckReference(departments, row.departmentId, kOrganisationLinesCsv, row.line,
                     "department_id", "department", kDepartmentsCsv);
    }
  }

 private:
  using IdLines = std::unordered_map<std::uint16_t, std::size_t>;

  template <typename Row>
  void CheckCapacity(const std::vector<Row>& rows, std::string_view file, std::size_t capacity,
                     const char* what) {
    // One error per table, at rows[capacity], the first row past the limit. With 65535 localities
    // allowed and 70000 rows, it names the line of the 65536th row.
    if (rows.size() <= capacity) return;
    diagnostics_.Error(
        std::string(file), rows[capacity].line, 0,
        "more than " + std::to_string(capacity) + " " + what + ": the directory holds no more");
  }

  // The search field tells Ё from Е, so one family spelt both ways is found only half; each pair
  // of spellings is reported once, at the first row of the second spelling.
  void CheckSurnameSpellings() {
    // Maps the surname with every Ё turned to Е to the spellings met so far, each with the line of
    // its first row.
    std::map<std::string, std::map<std::string, std::size_t>> spellings;
    for (const ResidentRow& row : source_.residents) {
      std::string plain = row.surname;
      std::replace(plain.begin(), plain.end(), '\xA8', '\xC5');  // Ё -> Е
      auto& seen = spellings[plain];
      // Rows of a spelling already recorded say nothing more, so each spelling is reported once at
      // most.
      if (seen.contains(row.surname)) continue;
      if (!seen.empty()) {
        // This names the spelling that sorts first among those already seen, not the first one
        // met.
        const auto& [other, line] = *seen.begin();
        diagnostics_.Warning(std::string(kResidentsCsv), row.line,
                             tables_.ColumnOf(kResidentsCsv, "surname"),
                             "surname: \"" + Cp1251ToUtf8(row.surname) + "\" is spelt \"" +
                                 Cp1251ToUtf8(other) + "\" on line " + std::to_string(line) +
                                 "; a search finds the two spellings apart, so choose one");
      }
      // Recording the spelling here is what keeps later rows of it silent at the check above.
      seen.emplace(row.surname, row.line);
    }
  }

  template <typename Row>
  void CheckEntriesPerNumber(const std::vector<Row>& rows, std::string_view file) {
    std::unordered_map<std::uint32_t, std::size_t> counts;
    for (const Row& row : rows) {
      // The error fires only when the count reaches exactly one past the limit. With a limit N,
      // the (N+1)th row sharing a number is reported and later rows are not.
      if (++counts[row.phone] == kMaxEntriesPerNumber + 1) {
        diagnostics_.Error(std::string(file), row.line, tables_.ColumnOf(file, "phone"),
                           "phone: more than " + std::to_string(kMaxEntriesPerNumber) +
                               " entries have the number " + std::to_string(row.phone));
      }
    }
  }

  // The ids a table defines; a row whose id an earlier row has is a warning, since the later row
  // hides the earlier one.
  template <typename Row>
  IdLines DefinedIds(const std::vector<Row>& rows, std::string_view file, const char* what) {
    IdLines lines;
    for (const Row& row : rows) {
      const auto [it, fresh] = lines.emplace(row.id, row.line);
      if (!fresh) {
        diagnostics_.Warning(std::string(file), row.line, tables_.ColumnOf(file, "id"),
                             std::string("id: ") + what + " " + std::to_string(row.id) +
                                 " is defined again; this row hides the one on line " +
                                 std::to_string(it->second));
        it->second = row.line;
      }
    }
    return lines;
  }

  void CheckReference(const IdLines& defined, std::uint16_t id, std::string_view file,
                      std::size_t line, std::string_view column, const char* what,
                      std::string_view table) {
    if (defined.contains(id)) return;
    diagnostics_.Warning(std::string(file), line, tables_.ColumnOf(file, column),
                         std::string(column) + ": no row of " + std::string(table) + " defines " +
                             what + " " + std::to_string(id) + "; it shows as ???");
  }

  const SourceTables& tables_;
  const DirectorySource& source_;
  Diagnostics& diagnostics_;
};

// Address texts are built from several tables, so they are measured on the loaded files.
void CheckAddressLengths(const SourceTables& tables, const EncodedDirectory& encoded,
                         Diagnostics& diagnostics) {
  // The encoded images are loaded back the way the directory files are read, so lengths are
  // measured on exactly the texts that will be shown.
  const FileImage indices(encoded.indices);
  const FileImage flat(encoded.flat);
  const FileImage org(encoded.org);
  auto loaded = std::make_unique<DirectoryTables>();
  LoadIndicesFile(*loaded, indices);
  LoadOrgFile(*loaded, org);
  LoadFlatFile(*loaded, flat);

  const auto report = [&](std::string_view file, std::size_t line, std::size_t length) {
    // The error points at the street_id cell, since the street's locality and name make up most of
    // the address text.
    diagnostics.Error(std::string(file), line, tables.ColumnOf(file, "street_id"),
                      "the address text (locality, street, house, flat) is " +
                          std::to_string(length) + " bytes long in Windows-1251, more than " +
                          std::to_string(kMaxTextLength));
  };
  for (std::size_t i = 0; i < loaded->flatCount; ++i) {
    // Flat entries are stored in encoded order. residentOrder[i] maps entry i back to its source
    // row so that the error names the right line.
    const std::size_t length = FlatAddressText(*loaded, loaded->FlatEntries[i]).size();
    if (length > kMaxTextLength) {
      report(kResidentsCsv, tables.source.residents[encoded.residentOrder[i]].line, length);
    }
  }
  for (const OrganisationRow& row : tables.source.organisations) {
    // Organisations are measured straight from their source rows, so no reordering is needed.
    const std::size_t length = AddressText(*loaded, row.streetId, row.house, row.office).size();
    if (length > kMaxTextLength) report(kOrganisationsCsv, row.line, length);
  }
}

}  // namespace

// Takes the source tables to three database images in stages, returning nullopt as soon as a stage
// has left any error. Warnings never stop it.
std::optional<EncodedDirectory> CompileSourceTables(const SourceTables& tables,
                                                    Diagnostics& diagnostics) {
  // Errors already reported while the tables were read stop compilation before any cross-table
  // check runs.
  if (diagnostics.hasErrors()) return std::nullopt;
  Checker(tables, diagnostics).Run();
  if (diagnostics.hasErrors()) return std::nullopt;
  EncodedDirectory encoded = EncodeDirectory(tables.source);
  // Address lengths can only be measured after encoding, because the texts are assembled from the
  // loaded images.
  CheckAddressLengths(tables, encoded, diagnostics);
  if (diagnostics.hasErrors()) return std::nullopt;
  return encoded;
}

}  // namespace vd::dialumdb
