// A publisher's CSV sheet on arbitrary bytes, read as the import reads it (encoding detected,
// separator found, cells read against the residents' columns). It must never fault nor leave
// the sheet's budget, and every message must stay a line long.
#include <cstdint>
#include <string>

#include "sheets/SheetImport.h"
#include "sheets/SheetText.h"
#include "tables/Csv.h"

namespace {

void CheckMessages(const vd::dialumdb::Diagnostics& diagnostics) {
  for (const vd::dialumdb::Diagnostic& d : diagnostics.items()) {
    if (d.message.size() > 4096) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vd::dialumdb;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Diagnostics diagnostics;
  const SheetText text = DecodeSheetText(bytes, SheetEncoding::Detect);
  auto residents = ParseCsv(text.utf8, "residents.csv", diagnostics);
  if (residents) {
    Diagnostics none;
    auto organisations =
        ParseCsv("organisation,phone,locality,street,house\nКАФЕ,2-10-01,ВАРНЕЛ,УЛ. МИРА,1\n",
                 "o.csv", none);
    if (!organisations) __builtin_trap();
    ImportSheets({"residents.csv", std::move(*residents)}, {"o.csv", std::move(*organisations)},
                 nullptr, diagnostics);
  }
  CheckMessages(diagnostics);
  return 0;
}
