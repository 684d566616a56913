/*
 * Loads the residential file into the flat-entry table. The file holds an entry count, then the
 * run table that gives each entry its phone, then one NUL-terminated name per entry, then a street
 * id, house and flat number per entry. Every read goes through one ImageReader, so a malformed
 * file throws DirectoryFileError.
 */
#include <span>
#include <string>

#include "directory/DirectoryFileLoaders.h"
#include "directory/ImageReader.h"
#include "directory/RunTable.h"

namespace vd {
namespace {

void ReadFlat(DirectoryTables& tables, const FileImage& image) {
  ImageReader reader(image, kFlatFileName);

  const std::uint16_t count = reader.ReadU16("entry count", std::string::npos);
  reader.CheckCount(count, kFlatEntryCapacity, "residential entries");
  // The span covers only the first count slots, and CheckCount above keeps them inside the table.
  const std::span<FlatEntry> entries(tables.FlatEntries.data(), count);

  ReadRunTable(reader, entries);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view name = reader.ReadText("name text of entry", i);
    // The searches split every name at the separator; a name without one has no initials part.
    if (name.find(kInitialsSeparator) == std::string_view::npos) {
      reader.Fail(DescribeItem("name text of entry", i) +
                  " has no separator byte 0x01 between surname and initials");
    }
    entries[i].nameText = name;
  }
  for (std::size_t i = 0; i < count; ++i) {
    FlatEntry& entry = entries[i];
    entry.streetId = reader.ReadU16("street id of entry", i);
    entry.house = reader.ReadU16("house of entry", i);
    entry.flatNumber = reader.ReadU16("flat number of entry", i);
    reader.CheckId(entry.streetId, kStreetCapacity, "street id of entry", i);
  }
  // Set only after every entry has passed its checks, so a throw leaves flatCount at the zero
  // LoadFlatFile wrote first.
  tables.flatCount = count;
}

}  // namespace

void LoadFlatFile(DirectoryTables& tables, const FileImage& image) {
  tables.flatCount = 0;
  ReadFlat(tables, image);
}

}  // namespace vd
