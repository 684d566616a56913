/*
 * Turns an EncodedDirectory's three byte vectors into the files that the compile command writes in
 * the output folder, and builds the one-line count of a source's rows that it prints after
 * writing.
 */
#include "tables/DatabaseOutput.h"

#include "directory/DirectoryFileLoaders.h"
#include "files/FileIo.h"
#include "files/OutputFolder.h"

namespace vd::dialumdb {

void WriteDatabaseFiles(const EncodedDirectory& encoded, const std::filesystem::path& out) {
  // The folder is made before anything is written, so an output directory that does not exist yet
  // is no obstacle.
  MakeOutputFolder(out);
  // WriteFilesTogether takes text, so each vector of bytes is copied into a std::string byte for
  // byte.
  const auto text = [](const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
  };
  // All three files are passed in a single call rather than written one by one.
  WriteFilesTogether({{out / kIndicesFileName, text(encoded.indices)},
                      {out / kFlatFileName, text(encoded.flat)},
                      {out / kOrgFileName, text(encoded.org)}});
}

// The six counts come in a fixed order, localities first and organisation lines last, each just
// the size of that table's row vector.
std::string TablesSummary(const DirectorySource& s) {
  return std::to_string(s.localities.size()) + " localities, " + std::to_string(s.streets.size()) +
         " streets, " + std::to_string(s.residents.size()) + " residential entries, " +
         std::to_string(s.organisations.size()) + " organisations, " +
         std::to_string(s.departments.size()) + " departments, " +
         std::to_string(s.organisationLines.size()) + " organisation lines";
}

}  // namespace vd::dialumdb
