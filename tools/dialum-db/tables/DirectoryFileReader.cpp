/*
 * Decodes the three database files back into source rows. DecodeDirectory first runs the
 * directory's own loaders on all three images, so a file they refuse throws before any decoding
 * starts. Each Decode function then walks one image with a sequential ImageReader, reading a
 * 16-bit count and then whole column blocks, in exactly the order the writer emitted them. Every
 * read carries a label and the record index, or kNoIndex for counts. After reading, the org
 * decoder removes the empty-named department that the writer appends for lines without a
 * department.
 */
#include "tables/DirectoryFileReader.h"

#include <memory>
#include <span>
#include <string>

#include "directory/DirectoryFileLoaders.h"
#include "directory/EntryTexts.h"
#include "directory/ImageReader.h"
#include "directory/RunTable.h"

namespace vd::dialumdb {
namespace {

// Record index passed with reads that belong to no record, such as the counts.
constexpr std::size_t kNoIndex = std::string::npos;

void DecodeIndices(const FileImage& image, DirectorySource& source) {
  ImageReader reader(image, kIndicesFileName);
  // The vector is sized from the count so that the loops below fill rows by position. Streets are
  // stored as a block of all names, then a block of id and locality pairs.
  source.streets.resize(reader.ReadU16("street count", kNoIndex));
  for (std::size_t j = 0; j < source.streets.size(); ++j) {
    source.streets[j].name = reader.ReadText("name of street record", j);
  }
  for (std::size_t j = 0; j < source.streets.size(); ++j) {
    source.streets[j].id = reader.ReadU16("id of street record", j);
    source.streets[j].localityId = reader.ReadU16("locality id of street record", j);
  }
  // Localities are stored the other way round from streets: the id block comes before the name
  // block, as EncodeIndices writes them.
  source.localities.resize(reader.ReadU16("locality count", kNoIndex));
  for (std::size_t k = 0; k < source.localities.size(); ++k) {
    source.localities[k].id = reader.ReadU16("locality id", k);
  }
  for (std::size_t k = 0; k < source.localities.size(); ++k) {
    source.localities[k].name = reader.ReadText("locality name", k);
  }
}

void DecodeFlat(const FileImage& image, DirectorySource& source) {
  ImageReader reader(image, kFlatFileName);
  auto& residents = source.residents;
  residents.resize(reader.ReadU16("entry count", kNoIndex));
  // The run table sits right after the entry count, where EncodeFlat writes the per-number counts.
  ReadRunTable(reader, std::span<ResidentRow>(residents));
  for (std::size_t i = 0; i < residents.size(); ++i) {
    // Each entry stores surname, separator and initials in one text, which SplitNameText divides
    // again.
    const NameParts parts = SplitNameText(reader.ReadText("name text of entry", i));
    residents[i].surname = parts.surname;
    residents[i].initials = parts.initials;
  }
  // Rows come out in file order, which is ascending phone order, not the order of the tables that
  // were compiled.
  for (std::size_t i = 0; i < residents.size(); ++i) {
    residents[i].streetId = reader.ReadU16("street id of entry", i);
    residents[i].house = reader.ReadU16("house of entry", i);
    residents[i].flat = reader.ReadU16("flat number of entry", i);
  }
}

// The compiler ends the departments with an empty-named one for the lines without a department,
// at the id the tables leave free for them; the tables say the same with an empty department_id,
// so that record goes and its lines keep the id, which the tables write as empty.
void DropNoDepartmentRecord(DirectorySource& source) {
  auto& departments = source.departments;
  // Only an empty-named last record can be the one EncodeOrg appends, so any other list is left
  // unchanged.
  if (departments.empty() || !departments.back().name.empty()) return;
  const std::uint16_t id = departments.back().id;
  // The free id is computed without the last record, so that record's own id does not count as
  // taken. For example, with ids 0..9 before it and a last record {id 65535, ""}, the free id is
  // 65535 if that is the highest one not used, and the record is dropped.
  const std::vector<DepartmentRow> others(departments.begin(), departments.end() - 1);
  if (NoDepartmentId(others) == id) departments.pop_back();
}

void DecodeOrg(const FileImage& image, DirectorySource& source) {
  ImageReader reader(image, kOrgFileName);
  auto& lines = source.organisationLines;
  lines.resize(reader.ReadU16("line count", kNoIndex));
  ReadRunTable(reader, std::span<OrganisationLineRow>(lines));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    lines[i].organisationId = reader.ReadU16("organisation id of line", i);
    lines[i].departmentId = reader.ReadU16("department id of line", i);
  }
  source.departments.resize(reader.ReadU16("department count", kNoIndex));
  for (std::size_t k = 0; k < source.departments.size(); ++k) {
    source.departments[k].id = reader.ReadU16("department id", k);
  }
  for (std::size_t k = 0; k < source.departments.size(); ++k) {
    source.departments[k].name = reader.ReadText("department name", k);
  }
  DropNoDepartmentRecord(source);
  auto& organisations = source.organisations;
  organisations.resize(reader.ReadU16("organisation count", kNoIndex));
  for (std::size_t k = 0; k < organisations.size(); ++k) {
    organisations[k].name = reader.ReadText("name of organisation record", k);
  }
  // Organisations are stored as a name block, then an id block, then street, house and office
  // triples.
  for (std::size_t k = 0; k < organisations.size(); ++k) {
    organisations[k].id = reader.ReadU16("id of organisation record", k);
  }
  for (std::size_t k = 0; k < organisations.size(); ++k) {
    organisations[k].streetId = reader.ReadU16("street id of organisation record", k);
    organisations[k].house = reader.ReadU16("house of organisation record", k);
    organisations[k].office = reader.ReadU16("flat number of organisation record", k);
  }
}

}  // namespace

DirectorySource DecodeDirectory(const FileImage& indices, const FileImage& flat,
                                const FileImage& org) {
  // The loaders hold every check a file must pass; reading below then only walks valid files.
  auto tables = std::make_unique<DirectoryTables>();
  // The decoded tables are thrown away; the loaders serve only to throw DirectoryFileError on a
  // bad file. They run indices, org, flat, so that is the order in which a failing file is
  // reported.
  LoadIndicesFile(*tables, indices);
  LoadOrgFile(*tables, org);
  LoadFlatFile(*tables, flat);

  DirectorySource source;
  DecodeIndices(indices, source);
  DecodeFlat(flat, source);
  DecodeOrg(org, source);
  return source;
}

}  // namespace vd::dialumdb
