/*
 * Reads one sheet file into a CsvTable, choosing the reader by the file's extension in lower case.
 * ReadSheetFile goes in a fixed order: workbook support in this build, then the file size, then
 * reading the bytes, then refusing known non-sheet formats by their first bytes. Only then does it
 * take either the workbook path (XlsxSheets or OdsSheets, then ChooseSheet) or decode the text and
 * parse it as CSV. Each failure found here is reported as one error at the file's name, with line
 * and column 0, and gives nullopt. On success `note` tells the caller how the file was read.
 */
#include "sheets/SheetFile.h"

#include <string_view>

#include "files/FileIo.h"
#include "sheets/SheetBudget.h"
#include "sheets/SheetLayout.h"
#include "sheets/SpreadsheetCells.h"
#include "tables/QuotedCell.h"

namespace vd::dialumdb {
namespace {

// Only ASCII letters are lowered, so ".XLSX" and ".Xlsx" count as workbooks. The extension is the
// path's final dotted part, so "book.xlsx.csv" is read as CSV.
std::string LowerExtension(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return extension;
}

// Files a spreadsheet program saves that this tool cannot read, known by their first bytes: named
// with advice, rather than read as text in some code page.
std::optional<std::string> UnreadableFormat(std::string_view bytes, bool workbook) {
  const auto starts = [&](std::string_view magic) { return bytes.starts_with(magic); };
  // Each test looks only at the start of the file, so an empty or very short file passes all of
  // them and goes on to its reader.
  if (starts("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
    return "the file is an old-style workbook (.xls, of Excel 97 to 2003), which this tool cannot "
           "read; open it in the spreadsheet program and save it as .xlsx, .ods or CSV";
  }
  if (starts("\xFF\xFE") || starts("\xFE\xFF")) {
    return "the file is UTF-16 text (\"Unicode text\"), which this tool cannot read; save the "
           "sheet as CSV (UTF-8 or Windows-1251) or as .xlsx";
  }
  // This check applies only to a CSV path, because an .xlsx or .ods workbook is itself a zip
  // archive and starts this way.
  if (!workbook && starts("PK\x03\x04")) {
    return "the file is a zip archive, not CSV text: a workbook saved under another name? Name it "
           ".xlsx or .ods as it is, or save the sheet as CSV";
  }
  if (starts("%PDF") || starts("{\\rtf")) {
    return "the file is a document, not a sheet; save the sheet from the spreadsheet program as "
           ".xlsx, .ods or CSV";
  }
  // Text has no NUL bytes; UTF-16 without its mark has one in every other byte.
  if (!workbook && bytes.substr(0, 4096).find('\0') != std::string_view::npos) {
    // Only the first 4,096 bytes are searched, which bounds the cost on a large file; a NUL byte
    // after them is not caught here.
    return "the file holds NUL bytes, so it is no CSV text (UTF-16, or a binary file); save the "
           "sheet as CSV (UTF-8 or Windows-1251) or as .xlsx";
  }
  return std::nullopt;
}

// A workbook may name any number of sheets, each at any length: the list shows the first few,
// each cut as a quoted cell is.
std::string SheetNames(const std::vector<WorkbookSheet>& sheets) {
  // At most 20 names are listed. For example, 25 sheets give the first 20 names, then ", … (25
  // sheets)", so the count still shows how many there are.
  constexpr std::size_t kListed = 20;
  std::string names;
  for (std::size_t i = 0; i < sheets.size() && i < kListed; ++i) {
    names += (i == 0 ? "\u00AB" : ", \u00AB") + ShortCell(sheets[i].name) + "\u00BB";
  }
  if (sheets.size() > kListed) names += ", \u2026 (" + std::to_string(sheets.size()) + " sheets)";
  return names;
}

// A sheet with neither a header row nor records. ChooseSheet never picks one by score, and
// ReadWorkbook refuses one chosen by name.
bool IsEmpty(const CsvTable& table) {
  return table.header.fields.empty() && table.records.empty();
}

// The sheet asked for by name, or the one whose header row names the most expected columns.
WorkbookSheet* ChooseSheet(std::vector<WorkbookSheet>& sheets, const SheetChoice& choice) {
  // A sheet name given by the user must match exactly, byte for byte and case included. No match
  // gives nullptr, which ReadWorkbook reports together with the list of sheets.
  if (!choice.sheet.empty()) {
    for (WorkbookSheet& sheet : sheets) {
      if (sheet.name == choice.sheet) return &sheet;
    }
    return nullptr;
  }
  WorkbookSheet* best = nullptr;
  std::size_t bestScore = 0;
  for (WorkbookSheet& sheet : sheets) {
    if (IsEmpty(sheet.table)) continue;
    const std::size_t score = HeaderScore(sheet.table, choice.expected);
    // Only a strictly higher score replaces the best, so among sheets with equal scores the
    // earliest non-empty one is taken. nullptr means every sheet was empty.
    if (!best || score > bestScore) {
      best = &sheet;
      bestScore = score;
    }
  }
  return best;
}

std::optional<CsvTable> ReadWorkbook(std::string_view bytes, bool xlsx, const std::string& name,
                                     Diagnostics& diagnostics, std::string& note,
                                     const SheetChoice& choice) {
  std::string problem;
  // When the reader gives no sheet list, the text it leaves in `problem` is the error reported.
  auto sheets = xlsx ? XlsxSheets(bytes, problem) : OdsSheets(bytes, problem);
  if (!sheets) {
    diagnostics.Error(name, 0, 0, problem);
    return std::nullopt;
  }
  WorkbookSheet* sheet = ChooseSheet(*sheets, choice);
  if (!sheet) {
    // An empty `choice.sheet` here means ChooseSheet found no non-empty sheet; a named choice
    // means the name matched no sheet.
    diagnostics.Error(name, 0, 0,
                      choice.sheet.empty()
                          ? "every sheet of the workbook is empty; a sheet needs at least its "
                            "header row"
                          : "the workbook has no sheet \u00AB" + ShortCell(choice.sheet) +
                                "\u00BB; its sheets are " + SheetNames(*sheets));
    return std::nullopt;
  }
  // Reached with an empty sheet only when the sheet was chosen by name, since choosing by score
  // skips empty sheets.
  if (IsEmpty(sheet->table)) {
    diagnostics.Error(name, 0, 0,
                      "the sheet \u00AB" + ShortCell(sheet->name) +
                          "\u00BB is empty; it needs at least its header row");
    return std::nullopt;
  }
  // The sheet's name goes into every place of its problems: a name longer than a spreadsheet
  // allows is cut.
  const std::string shown = ShortCell(sheet->name);
  note = "read the sheet \u00AB" + shown + "\u00BB";
  // The table is moved out of the sheet list, which is discarded on return. The name stored in the
  // table is the cut form, the same one the note shows.
  CsvTable table = std::move(sheet->table);
  table.sheet = shown;
  return table;
}

}  // namespace

// The path is lowered only to find the marker; the split is made on the original text, so the
// sheet name keeps its case. rfind takes the last marker: "a.xlsx:b.xlsx:c" gives the file
// "a.xlsx:b.xlsx" and the sheet "c". ".xlsx:" is tried before ".ods:", and "book.xlsx:" gives an
// empty sheet name.
std::pair<std::string, std::string> SplitSheetPath(const std::string& utf8Path) {
  for (const std::string_view extension : {".xlsx:", ".ods:"}) {
    std::string lower = utf8Path;
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    const std::size_t at = lower.rfind(extension);
    if (at == std::string::npos) continue;
    const std::size_t colon = at + extension.size() - 1;
    return {utf8Path.substr(0, colon), utf8Path.substr(colon + 1)};
  }
  return {utf8Path, ""};
}

// The build decides (CMakeLists.txt): the workbook readers are compiled in where their libraries
// are found.
bool ReadsSpreadsheetFiles() {
  // VD_HAVE_SPREADSHEETS is a build macro, tested only for being 0 or not.
  return VD_HAVE_SPREADSHEETS != 0;
}

std::optional<CsvTable> ReadSheetFile(const std::filesystem::path& path, const std::string& name,
                                      SheetEncoding encoding, Diagnostics& diagnostics,
                                      std::string& note, const SheetChoice& choice) {
  // Cleared first, so on any failure the caller sees no text left from an earlier call.
  note.clear();
  const std::string extension = LowerExtension(path);
  const bool workbook = extension == ".xlsx" || extension == ".ods";
  // Checked before anything is read, so a build without the readers answers at once, even for a
  // file that does not exist.
  if (workbook && !ReadsSpreadsheetFiles()) {
    diagnostics.Error(name, 0, 0,
                      "this dialum-db reads CSV only; save the sheet as CSV (UTF-8 or "
                      "Windows-1251, with ; or , between fields) and import that");
    return std::nullopt;
  }
  // The size is checked before the file is read whole, so an oversize file is refused without
  // being loaded.
  if (const std::string tooLarge = FileSizeProblem(path); !tooLarge.empty()) {
    diagnostics.Error(name, 0, 0, tooLarge);
    return std::nullopt;
  }
  std::string bytes;
  try {
    // Read failures arrive as exceptions and become one error carrying the exception's text.
    bytes = ReadTextFile(path);
  } catch (const std::exception& error) {
    diagnostics.Error(name, 0, 0, error.what());
    return std::nullopt;
  }
  if (const auto unreadable = UnreadableFormat(bytes, workbook)) {
    diagnostics.Error(name, 0, 0, *unreadable);
    return std::nullopt;
  }
  if (workbook) {
    return ReadWorkbook(bytes, extension == ".xlsx", name, diagnostics, note, choice);
  }
  // Whatever encoding was asked for, text.read names the one actually used, and the note reports
  // that one.
  const SheetText text = DecodeSheetText(bytes, encoding);
  note = std::string("read as ") + SheetEncodingName(text.read);
  return ParseCsv(text.utf8, name, diagnostics);
}

}  // namespace vd::dialumdb
