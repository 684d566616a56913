/*
 * Loads the organisation file as three sections read in order through one ImageReader, each
 * starting where the last one stopped. The lines section holds run-table phones plus an
 * organisation id and department id per line. The departments section holds an id block followed
 * by the names. The organisations section holds the names, then the ids, then a street, house and
 * flat per record. Lines are kept by position in OrgEntries and departments by id in
 * DepartmentById. Organisations are kept by record slot, with OrganisationById mapping each id to
 * its slot. Any throw clears the line count and both id maps before it is rethrown.
 */
#include <span>
#include <string>

#include "directory/DirectoryFileLoaders.h"
#include "directory/ImageReader.h"
#include "directory/RunTable.h"

namespace vd {
namespace {

void ClearOrg(DirectoryTables& tables) noexcept {
  tables.orgEntryCount = 0;
  tables.DepartmentById.fill(std::nullopt);
  tables.OrganisationById.fill(kEmptySlot);
}

void ReadLines(ImageReader& reader, DirectoryTables& tables) {
  const std::uint16_t count = reader.ReadU16("line count", std::string::npos);
  // This check keeps the span below inside OrgEntries.
  reader.CheckCount(count, kOrgEntryCapacity, "organisation lines");
  const std::span<OrgEntry> lines(tables.OrgEntries.data(), count);

  ReadRunTable(reader, lines);
  for (std::size_t i = 0; i < count; ++i) {
    lines[i].orgId = reader.ReadU16("organisation id of line", i);
    lines[i].departmentId = reader.ReadU16("department id of line", i);
    reader.CheckId(lines[i].orgId, kOrganisationCapacity, "organisation id of line", i);
    reader.CheckId(lines[i].departmentId, kDepartmentCapacity, "department id of line", i);
  }
  // Set only after every line has passed its id checks.
  tables.orgEntryCount = count;
}

// The ids come as one block, the names after it, name k belonging to id k.
void ReadDepartments(ImageReader& reader, DirectoryTables& tables) {
  const std::uint16_t count = reader.ReadU16("department count", std::string::npos);
  // Makes sure the whole id block is in the file, so the Seek past it cannot land beyond the end.
  reader.Require(2 * std::size_t{count}, "department ids");
  // The copy reads ids from the block start while reader moves on to the names, one id for each
  // name.
  ImageReader ids = reader;
  // reader.position() is still the block start here, because Require does not move it.
  reader.Seek(reader.position() + 2 * std::size_t{count}, "department names");
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint16_t id = ids.ReadU16("department id", k);
    // Each id is checked before it indexes DepartmentById.
    reader.CheckId(id, kDepartmentCapacity, "department id", k);
    tables.DepartmentById[id] = reader.ReadText("department name", k);
  }
}

void ReadOrganisations(ImageReader& reader, DirectoryTables& tables) {
  const std::uint16_t count = reader.ReadU16("organisation count", std::string::npos);
  reader.CheckCount(count, kOrganisationCapacity, "organisations");
  for (std::size_t k = 0; k < count; ++k) {
    tables.organisations[k].name = reader.ReadText("name of organisation record", k);
  }
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint16_t id = reader.ReadU16("id of organisation record", k);
    reader.CheckId(id, kOrganisationCapacity, "id of organisation record", k);
    // When an id repeats, it points at the later record.
    tables.OrganisationById[id] = static_cast<std::uint16_t>(k);
  }
  for (std::size_t k = 0; k < count; ++k) {
    Organisation& organisation = tables.organisations[k];
    organisation.streetId = reader.ReadU16("street id of organisation record", k);
    organisation.house = reader.ReadU16("house of organisation record", k);
    organisation.flatNumber = reader.ReadU16("flat number of organisation record", k);
    reader.CheckId(organisation.streetId, kStreetCapacity, "street id of organisation record", k);
  }
}

}  // namespace

void LoadOrgFile(DirectoryTables& tables, const FileImage& image) {
  ClearOrg(tables);
  try {
    // The three sections share this reader, so they must be read in this order.
    ImageReader reader(image, kOrgFileName);
    ReadLines(reader, tables);
    ReadDepartments(reader, tables);
    ReadOrganisations(reader, tables);
  } catch (...) {
    // This runs on any exception, not only DirectoryFileError.
    ClearOrg(tables);
    throw;
  }
}

}  // namespace vd
