/*
 * Builds one display row of a result list on demand from the tables. Each *ResultsData function
 * starts with BeginRow, which clears the row and sets its caption. It then looks up the entry at
 * results[r] and appends its column texts through AddColumn. An index outside the table it refers
 * to leaves the row with just its caption. PhoneResultsData decodes the combined numbering of the
 * reverse look-up, where residential entries come first and organisation lines are offset by
 * flatCount.
 */
#include "directory/ResultRows.h"

#include <charconv>
#include <string_view>

#include "directory/EntryTexts.h"

namespace vd {

namespace {

// Starts the row: caption r + 1. False when r is past the list (the row stays empty).
bool BeginRow(std::span<const std::uint16_t> results, std::size_t r, ResultRow& row) {
  row.clear();
  if (r >= results.size()) return false;
  char digits[24];
  // Captions start at 1, and 24 characters hold any size_t in decimal.
  const auto end = std::to_chars(digits, digits + sizeof digits, r + 1).ptr;
  row.caption.assign(digits, end);
  return true;
}

void AddColumn(ResultRow& row, std::string_view text) {
  // Columns beyond MaxRowColumns are dropped silently.
  if (row.columnCount < row.columns.size()) row.columns[row.columnCount++].assign(text);
}

void AddFlatColumns(const DirectoryTables& tables, const FlatEntry& entry, ResultRow& row) {
  AddColumn(row, PhoneDisplay(entry.phone, PhoneKind::Residential));
  AddColumn(row, DisplayName(entry.nameText));
  AddColumn(row, FlatAddressText(tables, entry));
}

}  // namespace

void FlatResultsData(const DirectoryTables& tables, std::span<const std::uint16_t> results,
                     std::size_t r, ResultRow& row) {
  // An index past the residential table leaves only the caption.
  if (!BeginRow(results, r, row) || results[r] >= kFlatEntryCapacity) return;
  AddFlatColumns(tables, tables.FlatEntries[results[r]], row);
}

void OrgResultsData(const DirectoryTables& tables, std::span<const std::uint16_t> results,
                    std::size_t r, ResultRow& row) {
  if (!BeginRow(results, r, row) || results[r] >= kOrgEntryCapacity) return;
  const OrgEntry& line = tables.OrgEntries[results[r]];
  AddColumn(row, PhoneDisplay(line.phone, PhoneKind::Organisation));
  AddColumn(row, OrgNameForDisplay(tables, line));
  AddColumn(row, DepartmentForDisplay(tables, line));
  AddColumn(row, OrgAddressForDisplay(tables, line));
}

void PhoneResultsData(const DirectoryTables& tables, std::span<const std::uint16_t> results,
                      std::size_t r, ResultRow& row) {
  if (!BeginRow(results, r, row)) return;
  const std::size_t v = results[r];
  if (v < tables.flatCount) {
    AddFlatColumns(tables, tables.FlatEntries[v], row);
    return;
  }
  // v is at least flatCount here, so the subtraction cannot wrap.
  if (v - tables.flatCount >= kOrgEntryCapacity) return;
  const OrgEntry& line = tables.OrgEntries[v - tables.flatCount];
  AddColumn(row, PhoneDisplay(line.phone, PhoneKind::Organisation));
  AddColumn(row, OrgNameWithDepartment(tables, line));
  AddColumn(row, OrgAddressForDisplay(tables, line));
}

void CodesResultsData(const DirectoryTables& tables, std::span<const std::uint16_t> results,
                      std::size_t r, ResultRow& row) {
  if (!BeginRow(results, r, row) || results[r] >= kDialingCodeCapacity) return;
  const DialingCode& code = tables.DialingCodes[results[r]];
  AddColumn(row, code.region);
  AddColumn(row, code.settlement);
  AddColumn(row, code.mask);
}

}  // namespace vd
