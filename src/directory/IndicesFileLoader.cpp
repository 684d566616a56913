/*
 * Loads the indices file, which has two sections. The street section holds a count, the street
 * names, then an id and locality pair per street. The locality section holds a count, a block of
 * ids, then the names. StreetById maps a street id to its record slot, and LocalityById holds each
 * locality's name by id. LoadIndicesFile clears both maps before reading and again if reading
 * throws, so a failed load leaves both maps empty.
 */
#include <string>

#include "directory/DirectoryFileLoaders.h"
#include "directory/ImageReader.h"

namespace vd {
namespace {

void ClearIndices(DirectoryTables& tables) noexcept {
  // kEmptySlot marks a street id that has no record.
  tables.StreetById.fill(kEmptySlot);
  tables.LocalityById.fill(std::nullopt);
}

void ReadIndices(DirectoryTables& tables, const FileImage& image) {
  ImageReader reader(image, kIndicesFileName);

  const std::uint16_t streetCount = reader.ReadU16("street count", std::string::npos);
  // This runs before the name loop because streets[j] is written by slot number.
  reader.CheckCount(streetCount, kStreetCapacity, "streets");
  for (std::size_t j = 0; j < streetCount; ++j) {
    tables.streets[j].name = reader.ReadText("name of street record", j);
  }
  for (std::size_t j = 0; j < streetCount; ++j) {
    const std::uint16_t id = reader.ReadU16("id of street record", j);
    const std::uint16_t locality = reader.ReadU16("locality id of street record", j);
    reader.CheckId(id, kStreetCapacity, "id of street record", j);
    reader.CheckId(locality, kLocalityCapacity, "locality id of street record", j);
    tables.streets[j].localityId = locality;
    // When an id repeats, the later record's slot wins.
    tables.StreetById[id] = static_cast<std::uint16_t>(j);
  }

  // The ids come as one block, the names after it, name k belonging to id k.
  const std::uint16_t localityCount = reader.ReadU16("locality count", std::string::npos);
  const std::size_t idsStart = reader.position();
  // Checks that the whole id block lies in the file, so the Seek past it below cannot land beyond
  // the end.
  reader.Require(2 * std::size_t{localityCount}, "locality ids");
  // The copy keeps its own position. ids walks the id block while reader, moved past it, reads the
  // names, and the two advance one id per name.
  ImageReader ids = reader;
  reader.Seek(idsStart + 2 * std::size_t{localityCount}, "locality names");
  for (std::size_t k = 0; k < localityCount; ++k) {
    const std::uint16_t id = ids.ReadU16("locality id", k);
    // Each id is checked before it indexes LocalityById.
    reader.CheckId(id, kLocalityCapacity, "locality id", k);
    tables.LocalityById[id] = reader.ReadText("locality name", k);
  }
}

}  // namespace

void LoadIndicesFile(DirectoryTables& tables, const FileImage& image) {
  ClearIndices(tables);
  try {
    ReadIndices(tables, image);
  } catch (...) {
    ClearIndices(tables);
    throw;
  }
}

}  // namespace vd
