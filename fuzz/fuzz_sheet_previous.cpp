// The previous edition's six tables on arbitrary bytes (the input's pieces between NUL bytes, in
// the order of the table names), read and checked as `import --previous` reads and checks them,
// then used for the ids of a small town's sheets.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "sheets/SheetImport.h"
#include "tables/DirectoryCompiler.h"
#include "tables/SourceFormat.h"
#include "tables/SourceReader.h"

namespace {

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::string name =
        (std::filesystem::temp_directory_path() / "vd-fuzz-previous-XXXXXX").string();
    if (!::mkdtemp(name.data())) __builtin_trap();
    return std::filesystem::path(name);
  }();
  return folder;
}

vd::dialumdb::CsvTable Table(const std::string& text) {
  vd::dialumdb::Diagnostics diagnostics;
  auto table = vd::dialumdb::ParseCsv(text, "t.csv", diagnostics);
  if (!table) __builtin_trap();
  return std::move(*table);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vd::dialumdb;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string_view names[] = {kLocalitiesCsv,    kStreetsCsv,     kResidentsCsv,
                                    kOrganisationsCsv, kDepartmentsCsv, kOrganisationLinesCsv};
  std::size_t at = 0;
  for (const std::string_view name : names) {
    const std::size_t end = std::min(bytes.find('\0', at), bytes.size());
    std::ofstream(Folder() / name, std::ios::binary | std::ios::trunc)
        .write(bytes.data() + at, static_cast<std::streamsize>(end - at));
    at = std::min(end + 1, bytes.size());
  }
  Diagnostics diagnostics;
  SourceTables previous = ReadSourceTables(Folder(), diagnostics);
  if (!diagnostics.hasErrors()) CompileSourceTables(previous, diagnostics);
  if (diagnostics.hasErrors()) return 0;
  Diagnostics import;
  ImportSheets({"r.csv", Table("surname,initials,phone,locality,street,house\n"
                               "КОВАЛЁВ,ИП,2-34-56,ВАРНЕЛ,УЛ. МИРА,1\n")},
               {"o.csv", Table("organisation,phone,locality,street,house\n"
                               "КАФЕ,2-10-01,ВАРНЕЛ,УЛ. МИРА,1\n")},
               &previous.source, import);
  return 0;
}
