/*
 * Reads one sheet file into a CsvTable; any failure is reported through diagnostics and the result
 * is nullopt. The lowercased extension chooses the route. .xlsx and .ods go to the workbook
 * readers when this build has them; any other extension is decoded as CSV text in the requested
 * encoding and then parsed. The size check runs before any bytes are read.
 */
#include "SheetFile.h"

#include "FileIo.h"
#include "SheetBudget.h"
#include "SpreadsheetCells.h"

namespace vd::dialumdb {
namespace {

std::string LowerExtension(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  // Only ASCII letters are lowered, which is enough to compare extensions such as .XLSX.
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return extension;
}

}  // namespace

bool ReadsSpreadsheetFiles() {
  return kSpreadsheetCellsBuilt;
}

std::optional<CsvTable> ReadSheetFile(const std::filesystem::path& path, const std::string& name,
                                      SheetEncoding encoding, Diagnostics& diagnostics,
                                      std::string& note) {
  // note is cleared first, so a workbook or a failure leaves it empty rather than holding an
  // earlier value.
  note.clear();
  const std::string extension = LowerExtension(path);
  const bool workbook = extension == ".xlsx" || extension == ".ods";
  if (workbook && !ReadsSpreadsheetFiles()) {
    diagnostics.Error(name, 0, 0,
                      "this dialum-db reads CSV only; save the sheet as CSV (UTF-8 or "
                      "Windows-1251, with ; or , between fields) and import that");
    return std::nullopt;
  }
  if (const std::string tooLarge = FileSizeProblem(path); !tooLarge.empty()) {
    diagnostics.Error(name, 0, 0, tooLarge);
    return std::nullopt;
  }
  std::string bytes;
  try {
    bytes = ReadTextFile(path);
  } catch (const std::exception& error) {
    diagnostics.Error(name, 0, 0, error.what());
    return std::nullopt;
  }
  if (workbook) {
    std::string problem;
    auto table =
        extension == ".xlsx" ? XlsxFirstSheet(bytes, problem) : OdsFirstSheet(bytes, problem);
    if (!table) diagnostics.Error(name, 0, 0, problem);
    return table;
  }
  const SheetText text = DecodeSheetText(bytes, encoding);
  note = SheetEncodingName(text.read);
  return ParseCsv(text.utf8, name, diagnostics);
}

}  // namespace vd::dialumdb
