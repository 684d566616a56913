/*
 * Turns the two laid-out sheets, residents and organisation lines, into the directory's source
 * tables with 16-bit ids. ImportSheets lays out each sheet, matches its header row, reads every
 * row through a CellReader and warns of near-duplicate names. Only when no error has been reported
 * does it give ids with IdBook to localities, streets, organisations and departments, keeping the
 * ids that a previous edition gave the same records. Records are keyed by strings whose parts are
 * joined with kKeyJoint, and IdsOf builds the previous edition's keys from the same parts, so old
 * and new keys compare equal. Each table of named records ends up sorted by id.
 */
#include "sheets/SheetImport.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "common/Cp1251.h"
#include "directory/DirectoryTables.h"
#include "sheets/NearDuplicates.h"
#include "sheets/SheetColumns.h"
#include "tables/CellReader.h"
#include "tables/PersonName.h"
#include "tables/SourceFormat.h"

namespace vd::dialumdb {
namespace {

// Parts of a record's key are joined with a byte no text may hold.
constexpr char kKeyJoint = '\x1F';

// A missing or unreadable house or flat is 0, and a row that failed yields an empty Place through
// value_or(Place{}).
struct Place {
  std::string locality;
  std::string street;
  std::uint16_t house = 0;
  std::uint16_t flat = 0;
};

// line is the record's line in its sheet. ReadRows sets it after the row lambda runs, and it is
// carried into the source row.
struct ImportedResident {
  std::uint32_t phone = 0;
  std::string surname;
  std::string initials;
  Place place;
  std::size_t line = 0;
};

struct ImportedLine {
  std::uint32_t phone = 0;
  std::string organisation;
  std::string department;
  Place place;
  std::size_t line = 0;
};

// Streets are keyed with their locality, so two localities that each have a "Main" keep two
// separate streets.
std::string StreetKey(const Place& place) {
  return place.locality + kKeyJoint + place.street;
}
// Name, street key, house and flat (the office column), so one organisation at two addresses is
// two records. The numbers are written in decimal, as IdsOf writes them for the previous edition.
std::string OrganisationKey(const std::string& name, const Place& place) {
  return name + kKeyJoint + StreetKey(place) + kKeyJoint + std::to_string(place.house) + kKeyJoint +
         std::to_string(place.flat);
}
// The part before the first joint, the organisation's name; KeepIdsOfMovedRecords groups old
// records by it.
std::string NameOfKey(const std::string& key) {
  return key.substr(0, key.find(kKeyJoint));
}

// Ids of one kind of record. Keys are given in the order they first appear.
class IdBook {
 public:
  // `byName`: a record whose other parts changed (an organisation that moved) keeps the id of the
  // one old record of its name that is gone.
  IdBook(std::size_t capacity, std::map<std::string, std::uint16_t> previous, bool byName = false)
      : capacity_(capacity), previous_(std::move(previous)), byName_(byName) {}

  // A key seen again is ignored, so order_ holds each key once, in order of first appearance, and
  // that order decides which new record gets the lower free id.
  void See(const std::string& key) {
    if (seen_.insert(key).second) order_.push_back(key);
  }

  // False when there are more records than ids.
  bool Assign() {
    // These are all ids of the previous edition, including those whose records are gone. The first
    // pass below avoids them, so a vanished record's id is not reused at once.
    std::set<std::uint16_t> oldIds;
    for (const auto& [key, id] : previous_) oldIds.insert(id);
    std::set<std::uint16_t> used;
    // A record still there keeps its id.
    for (const std::string& key : order_) {
      // used.insert(...).second keeps two keys from sharing one old id; a key that loses this race
      // gets a new id below.
      const auto old = previous_.find(key);
      if (old != previous_.end() && used.insert(old->second).second) ids_[key] = old->second;
    }
    // Moved records are matched before new ids are handed out, so a moved record gets its old id
    // rather than a fresh one.
    if (byName_) KeepIdsOfMovedRecords(used);
    // New records take ids the previous edition did not use, while there are such ids.
    for (const bool avoidOld : {true, false}) {
      // Pass one hands out only ids the previous edition never used; pass two hands out any id not
      // in use. With capacity 4, old ids {0,1} both gone and three new keys, pass one gives 2 and
      // 3 and then runs out, and pass two gives 0 to the third key.
      std::uint16_t next = 0;
      for (const std::string& key : order_) {
        if (ids_.contains(key)) continue;
        while (next < capacity_ && (used.contains(next) || (avoidOld && oldIds.contains(next)))) {
          ++next;
        }
        // Out of ids: the rest of this pass is given up. If the second pass also runs out, some
        // keys stay without an id and Assign returns false.
        if (next >= capacity_) break;
        ids_[key] = next;
        used.insert(next);
      }
    }
    // True only when every key seen has an id.
    return ids_.size() == order_.size();
  }

  // at throws for a key without an id. ImportSheets calls IdOf only after every Assign succeeded,
  // since a failed Assign leads to an early return.
  std::uint16_t IdOf(const std::string& key) const { return ids_.at(key); }
  // A new record takes the id of the first old record of its name that is gone, in key order.
  // The old records are found by name through a hash, and each is passed over at most once, so
  // the work grows with the records, not with their product.
  void KeepIdsOfMovedRecords(std::set<std::uint16_t>& used) {
    // Old ids whose keys are not among this edition's keys, grouped by name in the previous map's
    // key order.
    std::unordered_map<std::string, std::vector<std::uint16_t>> gone;
    for (const auto& [oldKey, id] : previous_) {
      if (!seen_.contains(oldKey)) gone[NameOfKey(oldKey)].push_back(id);
    }
    std::unordered_map<std::string, std::size_t> next;  // the first candidate not passed over
    for (const std::string& key : order_) {
      if (ids_.contains(key)) continue;
      const std::string name = NameOfKey(key);
      const auto candidates = gone.find(name);
      if (candidates == gone.end()) continue;
      // `at` is kept per name across new records, so each candidate list is walked forward only
      // once. An id already taken, whether kept or given to an earlier moved record, is passed
      // over.
      std::size_t& at = next[name];
      while (at < candidates->second.size() && used.contains(candidates->second[at])) ++at;
      // No gone record of this name has a free id left, so this key waits for a new id in Assign.
      if (at == candidates->second.size()) continue;
      ids_[key] = candidates->second[at];
      used.insert(candidates->second[at++]);
    }
  }
  bool Has(const std::string& key) const { return ids_.contains(key); }
  const std::vector<std::string>& keys() const { return order_; }
  std::size_t capacity() const { return capacity_; }

 private:
  std::size_t capacity_;
  // previous_ maps keys to the previous edition's ids, as built by IdsOf; ids_ maps this edition's
  // keys to the ids Assign gives.
  std::map<std::string, std::uint16_t> previous_;
  bool byName_;
  std::vector<std::string> order_;
  std::set<std::string> seen_;
  std::map<std::string, std::uint16_t> ids_;
};

// Key-to-id maps of the previous edition, with keys built the way this edition builds them.
struct PreviousIds {
  std::map<std::string, std::uint16_t> localities, streets, organisations, departments;
};

PreviousIds IdsOf(const DirectorySource* previous) {
  PreviousIds ids;
  // Without a previous edition every map is empty, so ids are given from 0 upward in order of
  // first appearance.
  if (!previous) return ids;
  std::map<std::uint16_t, std::string> localityNames;
  for (const LocalityRow& row : previous->localities) {
    localityNames[row.id] = row.name;
    ids.localities[row.name] = row.id;
  }
  std::map<std::uint16_t, std::string> streetKeys;
  for (const StreetRow& row : previous->streets) {
    // A street whose locality id is not listed looks up an empty name (operator[] inserts it), so
    // its key has an empty locality. House and flat are 0 here because StreetKey ignores them.
    const std::string key = StreetKey({localityNames[row.localityId], row.name, 0, 0});
    streetKeys[row.id] = key;
    ids.streets[key] = row.id;
  }
  for (const OrganisationRow& row : previous->organisations) {
    // An unknown street id gives an empty street key in the same way. The key repeats the parts
    // and joints of OrganisationKey, with the office in the flat's place.
    const std::string street = streetKeys[row.streetId];
    const std::string key = row.name + kKeyJoint + street + kKeyJoint + std::to_string(row.house) +
                            kKeyJoint + std::to_string(row.office);
    ids.organisations[key] = row.id;
  }
  // Departments are keyed by name alone, as ImportSheets sees them.
  for (const DepartmentRow& row : previous->departments) ids.departments[row.name] = row.id;
  return ids;
}

// flatColumn is "flat" for residents and "office" for organisation lines. Problems are raised on
// their own cells, and a row with any problem gives nullopt.
std::optional<Place> ReadPlace(CellReader& r, const char* flatColumn) {
  Place place;
  place.locality = r.Text("locality").value_or("");
  // An empty locality is raised only while the row has no problem yet.
  if (r.ok() && place.locality.empty()) {
    r.Problem("locality", "is empty; every entry needs its town or village");
  }
  place.street = r.Text("street").value_or("");
  place.house = r.Has("house") ? r.House("house").value_or(0) : 0;
  // Any text in a building column is a problem, because the directory has no field for it.
  if (!r.IsEmpty("building")) {
    r.Problem(
        "building",
        "the directory keeps no building number: write the house alone (27), or with a "
        "letter where the town names the building so (27\xD0\x90), and leave this cell empty");
  }
  place.flat = r.Has(flatColumn) ? r.Flat(flatColumn).value_or(0) : 0;
  // The flat stays in the place; the message only says that it will not be shown.
  if (r.ok() && place.house == 0 && HasFlatNumber(place.flat)) {
    r.Warn(flatColumn, "is not shown, because the row gives no house");
  }
  if (!r.ok()) return std::nullopt;
  return place;
}

// Initials from their own column, else from the first name and patronymic, else from the words
// after the surname in a full name. Made initials get the checks of the initials column.
std::string ReadName(CellReader& r, std::string& surname) {
  // A surname column, when present, is used and the full_name column is not read at all.
  if (r.Has("surname")) {
    surname = r.Text("surname").value_or("");
  } else {
    const std::string full = r.Text("full_name").value_or("");
    const auto name = SplitFullName(full);
    // A full name that cannot be split is a problem and gives empty initials, and the surname
    // stays empty.
    if (!name) {
      r.Problem("full_name", "\"" + Cp1251ToUtf8(full) +
                                 "\" is not a surname followed by a first name and patronymic "
                                 "or their initials; write it as \"Иванов Иван Петрович\" or "
                                 "\"Иванов И.П.\", and any note in a column of its own");
      return "";
    }
    surname = name->surname;
    if (r.ok() && surname.empty()) r.Problem("full_name", "is empty; every entry needs a surname");
    return r.CheckedInitials("full_name", name->initials).value_or("");
  }
  if (r.ok() && surname.empty()) r.Problem("surname", "is empty; every entry needs a surname");
  // A non-empty initials cell wins over the first-name and patronymic columns.
  if (!r.IsEmpty("initials")) return r.Initials("initials").value_or("");
  const std::string first = r.FirstLetter("first_name").value_or("");
  const std::string patronymic = r.FirstLetter("patronymic").value_or("");
  // The two first letters are joined and checked as initials. A problem is charged to first_name,
  // or to patronymic when first_name is empty.
  if (first.empty() && patronymic.empty()) return "";
  return r
      .CheckedInitials(r.IsEmpty("first_name") ? "patronymic" : "first_name", first + patronymic)
      .value_or("");
}

// One CellReader per record. Only rows whose reader stayed ok are kept, so a bad row is left out
// while later rows are still read and their problems reported.
template <typename Row>
std::vector<Row> ReadRows(const SheetInput& sheet, const ColumnNumbers& columns,
                          Diagnostics& diagnostics, auto readRow) {
  std::vector<Row> rows;
  for (const CsvRecord& record : sheet.table.records) {
    CellReader reader(sheet.name, record, columns, diagnostics);
    Row row = readRow(reader);
    row.line = record.line;
    if (reader.ok()) rows.push_back(std::move(row));
  }
  return rows;
}

// The error gives the number of distinct keys seen and the book's capacity. For departments that
// capacity is one less than kDepartmentCapacity.
void AssignOrReport(IdBook& book, const char* what, const std::string& file,
                    Diagnostics& diagnostics) {
  if (book.Assign()) return;
  diagnostics.Error(file, 0, 0,
                    "the sheets name " + std::to_string(book.keys().size()) + " " + what +
                        "; the directory holds " + std::to_string(book.capacity()));
}

// The source tables' columns, numbered as the sheets number them.
void MapColumns(SourceTables& tables, const ColumnNumbers& residents,
                const ColumnNumbers& organisations) {
  // A key the sheet lacks maps to column 0.
  const auto number = [](const ColumnNumbers& columns, std::string_view key) {
    const auto it = columns.find(key);
    return it == columns.end() ? std::size_t{0} : it->second;
  };
  auto& resident = tables.columns[std::string(kResidentsCsv)];
  resident["phone"] = number(residents, "phone");
  // Surname messages point at the full_name column when the sheet has no surname column.
  resident["surname"] = number(residents, residents.contains("surname") ? "surname" : "full_name");
  resident["street_id"] = number(residents, "street");
  tables.columns[std::string(kOrganisationsCsv)]["street_id"] = number(organisations, "street");
  auto& lines = tables.columns[std::string(kOrganisationLinesCsv)];
  lines["phone"] = number(organisations, "phone");
  lines["organisation_id"] = number(organisations, "organisation");
  lines["department_id"] = number(organisations, "department");
}

std::size_t ColumnOf(const ColumnNumbers& columns, std::string_view key) {
  const auto it = columns.find(key);
  return it == columns.end() ? 0 : it->second;
}

// Streets are seen with their locality's folded name; localities and organisations are seen with
// an empty one.
void SeePlace(NearDuplicates& near, const Place& place, const std::string& file, std::size_t line,
              const ColumnNumbers& columns) {
  near.See(NameKind::Locality, "", place.locality, {file, line, ColumnOf(columns, "locality")});
  near.See(NameKind::Street, FoldedName(NameKind::Locality, place.locality), place.street,
           {file, line, ColumnOf(columns, "street")});
}

void WarnNearDuplicates(const std::vector<ImportedResident>& people, const std::string& peopleFile,
                        const ColumnNumbers& peopleColumns, const std::vector<ImportedLine>& lines,
                        const std::string& linesFile, const ColumnNumbers& lineColumns,
                        Diagnostics& diagnostics) {
  // Rows of both sheets feed one NearDuplicates, so a locality spelled differently in the two
  // sheets is compared across them.
  NearDuplicates near(diagnostics);
  for (const ImportedResident& row : people) {
    SeePlace(near, row.place, peopleFile, row.line, peopleColumns);
  }
  for (const ImportedLine& row : lines) {
    SeePlace(near, row.place, linesFile, row.line, lineColumns);
    near.See(NameKind::Organisation, "", row.organisation,
             {linesFile, row.line, ColumnOf(lineColumns, "organisation")});
  }
}

}  // namespace

SourceTables ImportSheets(const SheetInput& residentSheet, const SheetInput& organisationSheet,
                          const DirectorySource* previous, Diagnostics& diagnostics,
                          const SheetLayoutOptions& layout) {
  SourceTables tables;
  // LayOutSheet runs first, so header matching, row reading and sheetHeaders all see the laid-out
  // table.
  const SheetInput residents{residentSheet.name,
                             LayOutSheet(residentSheet.table, ResidentSheetColumns(),
                                         residentSheet.name, layout, diagnostics)};
  const SheetInput organisations{organisationSheet.name,
                                 LayOutSheet(organisationSheet.table, OrganisationSheetColumns(),
                                             organisationSheet.name, layout, diagnostics)};
  tables.sheetHeaders[residents.name] = residents.table.header.fields;
  tables.sheetHeaders[organisations.name] = organisations.table.header.fields;
  const SheetHeader residentHeader =
      MatchSheetHeader(residents.table.header, ResidentSheetColumns(), residents.name, diagnostics);
  const SheetHeader orgHeader = MatchSheetHeader(
      organisations.table.header, OrganisationSheetColumns(), organisations.name, diagnostics);
  bool headersOk = residentHeader.ok && orgHeader.ok;
  // This check runs only when the header otherwise matched, so a header row that already failed
  // does not also get this error.
  if (residentHeader.ok && !residentHeader.columns.contains("surname") &&
      !residentHeader.columns.contains("full_name")) {
    diagnostics.Error(residents.name, residents.table.header.line, 0,
                      "the header row has no column for surname; it may be called \"Фамилия\", "
                      "\"Surname\", or \"ФИО\" for the whole name");
    headersOk = false;
  }
  // Header problems stop the import before any row is read, since without known column positions
  // the cells cannot be named.
  if (!headersOk) return tables;

  const auto people =
      ReadRows<ImportedResident>(residents, residentHeader.columns, diagnostics, [](CellReader& r) {
        ImportedResident row;
        row.phone = r.Phone("phone").value_or(0);
        row.initials = ReadName(r, row.surname);
        row.place = ReadPlace(r, "flat").value_or(Place{});
        return row;
      });
  const auto lines =
      ReadRows<ImportedLine>(organisations, orgHeader.columns, diagnostics, [](CellReader& r) {
        ImportedLine row;
        row.phone = r.Phone("phone").value_or(0);
        row.organisation = r.Text("organisation").value_or("");
        if (r.ok() && row.organisation.empty()) {
          r.Problem("organisation", "is empty; every line needs its organisation");
        }
        row.department = r.Has("department") ? r.Text("department").value_or("") : "";
        row.place = ReadPlace(r, "office").value_or(Place{});
        return row;
      });
  // Column numbers are recorded even when rows had problems, before the error check below.
  MapColumns(tables, residentHeader.columns, orgHeader.columns);
  WarnNearDuplicates(people, residents.name, residentHeader.columns, lines, organisations.name,
                     orgHeader.columns, diagnostics);
  // Ids are given only when no error has been reported so far, whether from layout, headers, rows
  // or near-duplicate checks.
  if (diagnostics.hasErrors()) return tables;

  const PreviousIds old = IdsOf(previous);
  IdBook localities(kLocalityCapacity, old.localities);
  IdBook streets(kStreetCapacity, old.streets);
  IdBook organisationIds(kOrganisationCapacity, old.organisations, true);
  // One department id stays free for the lines without a department.
  IdBook departments(kDepartmentCapacity - 1, old.departments);
  // emplace keeps only the first line of each organisation key; that line goes into the
  // organisation's row.
  std::map<std::string, std::size_t> firstLine;  // for the organisation rows
  const auto seePlace = [&](const Place& place) {
    localities.See(place.locality);
    streets.See(StreetKey(place));
  };
  // Residents are seen before organisation lines, so their localities and streets come first in
  // key order and take the lower new ids.
  for (const ImportedResident& row : people) seePlace(row.place);
  for (const ImportedLine& row : lines) {
    seePlace(row.place);
    const std::string key = OrganisationKey(row.organisation, row.place);
    organisationIds.See(key);
    firstLine.emplace(key, row.line);
    if (!row.department.empty()) departments.See(row.department);
  }
  // All four books are assigned before the check, so each book that overflows gets its own error.
  // Locality and street overflows are reported at the residents' file, though organisation lines
  // add to them.
  AssignOrReport(localities, "localities", residents.name, diagnostics);
  AssignOrReport(streets, "streets", residents.name, diagnostics);
  AssignOrReport(organisationIds, "organisations", organisations.name, diagnostics);
  AssignOrReport(departments, "departments", organisations.name, diagnostics);
  if (diagnostics.hasErrors()) return tables;

  DirectorySource& source = tables.source;
  for (const std::string& name : localities.keys()) {
    source.localities.push_back({localities.IdOf(name), name, 0});
  }
  std::map<std::string, const Place*> streetPlaces;
  // The first place seen for each street key supplies its locality and street text. Every key in
  // streets.keys() came from these same rows, so at() finds it.
  for (const ImportedResident& row : people) streetPlaces.emplace(StreetKey(row.place), &row.place);
  for (const ImportedLine& row : lines) streetPlaces.emplace(StreetKey(row.place), &row.place);
  for (const std::string& key : streets.keys()) {
    const Place& place = *streetPlaces.at(key);
    source.streets.push_back({streets.IdOf(key), localities.IdOf(place.locality), place.street, 0});
  }
  for (const ImportedResident& row : people) {
    source.residents.push_back({row.phone, row.surname, row.initials,
                                streets.IdOf(StreetKey(row.place)), row.place.house, row.place.flat,
                                row.line});
  }
  std::set<std::string> written;
  for (const ImportedLine& row : lines) {
    const std::string key = OrganisationKey(row.organisation, row.place);
    // One organisation row per key, written at its first line; each line then refers to it by id.
    if (written.insert(key).second) {
      source.organisations.push_back({organisationIds.IdOf(key), row.organisation,
                                      streets.IdOf(StreetKey(row.place)), row.place.house,
                                      row.place.flat, firstLine.at(key)});
    }
  }
  for (const std::string& name : departments.keys()) {
    source.departments.push_back({departments.IdOf(name), name, 0});
  }
  // Lines without a department take the id NoDepartmentId gives for the written departments, or 0
  // when it gives none.
  const std::uint16_t none = NoDepartmentId(source.departments).value_or(0);
  for (const ImportedLine& row : lines) {
    const std::uint16_t department =
        row.department.empty() ? none : departments.IdOf(row.department);
    source.organisationLines.push_back(
        {row.phone, organisationIds.IdOf(OrganisationKey(row.organisation, row.place)), department,
         row.line});
  }
  // Records were pushed in order of first appearance and are sorted here into id order; ids are
  // unique within a book. Residents and organisation lines are not sorted and keep sheet order.
  const auto byId = [](const auto& a, const auto& b) { return a.id < b.id; };
  std::stable_sort(source.localities.begin(), source.localities.end(), byId);
  std::stable_sort(source.streets.begin(), source.streets.end(), byId);
  std::stable_sort(source.organisations.begin(), source.organisations.end(), byId);
  std::stable_sort(source.departments.begin(), source.departments.end(), byId);
  return tables;
}

void RenameTableFiles(Diagnostics& diagnostics, const std::string& residents,
                      const std::string& organisations) {
  // Diagnostics recorded under the three table names are renamed to the sheets they came from;
  // organisations and their lines both come from the organisation sheet.
  diagnostics.RenameFile(kResidentsCsv, residents);
  diagnostics.RenameFile(kOrganisationsCsv, organisations);
  diagnostics.RenameFile(kOrganisationLinesCsv, organisations);
}

}  // namespace vd::dialumdb
