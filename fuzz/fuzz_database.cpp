// The three database loaders on arbitrary bytes, then a search on every page. The input holds the
// lengths of the indices and org images (16 bits each), a query, and the images themselves (the
// flat image is the rest). A file the loaders accept must then search and show without fault.
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "directory/DialingCodes.h"
#include "directory/DirectoryFileError.h"
#include "directory/DirectoryFileLoaders.h"
#include "directory/DirectoryTables.h"
#include "directory/ResultRow.h"
#include "directory/SearchPages.h"
#include "directory/SearchState.h"

namespace {

vd::FileImage Image(std::span<const std::uint8_t> bytes) {
  return vd::FileImage(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

void SearchEveryPage(const vd::DirectoryTables& tables, const std::string& query) {
  vd::SearchState state(tables);
  vd::ResultRow row;
  const std::string queries[] = {"", "*", query};
  for (const std::string& q : queries) {
    for (std::size_t f = 0; f < vd::SearchFieldCount; ++f) {
      const auto field = static_cast<vd::SearchField>(f);
      const vd::SearchPage page = vd::PageOfField(field);
      state.setFieldText(field, q);
      for (std::size_t r = 0; r < state.rowCount(page); ++r) state.row(page, r, row);
      state.setFieldText(field, "");
    }
  }
  for (std::size_t p = 0; p < vd::SearchPageCount; ++p) {
    const auto page = static_cast<vd::SearchPage>(p);
    for (int column = 0; column < 6; ++column) {
      if (!state.clickColumn(page, column)) continue;
      for (std::size_t r = 0; r < state.rowCount(page); ++r) state.row(page, r, row);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto tables = std::make_unique<vd::DirectoryTables>();
  vd::fuzz::Cursor in(data, size);
  const std::size_t indicesLength = in.u16();
  const std::size_t orgLength = in.u16();
  const std::size_t queryLength = in.byte() % 24;
  const auto queryBytes = in.take(queryLength);
  const std::string query(queryBytes.begin(), queryBytes.end());
  const vd::FileImage indices = Image(in.take(indicesLength));
  const vd::FileImage org = Image(in.take(orgLength));
  const vd::FileImage flat = Image(in.rest());
  try {
    vd::LoadIndicesFile(*tables, indices);
    vd::LoadOrgFile(*tables, org);
    vd::LoadFlatFile(*tables, flat);
  } catch (const vd::DirectoryFileError&) {
    return 0;
  }
  vd::BuildDialingCodes(*tables);
  SearchEveryPage(*tables, query);
  return 0;
}
