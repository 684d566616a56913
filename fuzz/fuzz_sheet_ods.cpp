// An .ods workbook's first sheet on arbitrary bytes: refused with a reason or read, within the
// sheet's budget (the memory cap of the run holds the reader to it).
#include <cstdint>
#include <string>

#include "SpreadsheetCells.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string problem;
  const auto table = vd::dialumdb::OdsFirstSheet(
      std::string_view(reinterpret_cast<const char*>(data), size), problem);
  if (!table && problem.empty()) __builtin_trap();
  return 0;
}
