// The sheets of an .ods workbook: content.xml holds every table; rows and cells may stand
// for several ("repeated"), paragraphs of a cell are its lines, and numbers are taken from their
// stored value rather than their formatted text.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "sheets/SpreadsheetCells.h"
#include "workbook/SheetRows.h"
#include "workbook/XmlPull.h"
#include "workbook/ZipEntries.h"

namespace vd::dialumdb {

namespace {

constexpr std::string_view kTable = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr std::string_view kOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view kText = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";

// How many rows, columns or characters an element stands for: at least one.
std::size_t Count(const XmlPull& reader, std::string_view ns, std::string_view attribute) {
  return std::max<std::size_t>(WholeNumberOr(reader.Attribute(ns, attribute), 1), 1);
}

bool IsNumberType(const std::optional<std::string>& type) {
  return type == "float" || type == "percentage" || type == "currency";
}

// a * b, or past every limit when that does not fit.
std::size_t Times(std::size_t a, std::size_t b) {
  return b != 0 && a > SIZE_MAX / b ? SIZE_MAX : a * b;
}

std::size_t Plus(std::size_t a, std::size_t b) {
  return a > SIZE_MAX - b ? SIZE_MAX : a + b;
}

bool IsDateType(const std::optional<std::string>& type) {
  return type == "date" || type == "time";
}

// "collapse" (hidden) or "filter" (left out by a filter); the default is "visible".
bool IsHidden(const XmlPull& reader) {
  const auto visibility = reader.Attribute(kTable, "visibility");
  return visibility && *visibility != "visible";
}

struct OdsCell {
  std::string text;
  bool date = false;
  std::size_t rowsSpanned = 1;
  std::size_t columnsSpanned = 1;
};

// A cell of a row as the file gives it: the same cell in `span` columns from `column` on.
struct RowCell {
  std::size_t column = 0;
  std::size_t span = 0;
  OdsCell cell;
};

class OdsSheet {
 public:
  explicit OdsSheet(const std::string& xml) : reader_(xml) {}

  std::optional<std::vector<WorkbookSheet>> Read(std::string& problem) {
    std::vector<WorkbookSheet> sheets;
    while (reader_.Next()) {
      if (reader_.node() == XmlPull::Node::Start && reader_.Is(kTable, "table")) {
        const std::string name = reader_.Attribute(kTable, "name").value_or("");
        // The sheets of a workbook share one budget.
        rows_ = SheetRows(rows_.budget());
        row_ = 1;
        column_ = 1;
        if (!ReadTable(problem)) return std::nullopt;
        auto table = std::move(rows_).Table(problem);
        if (!table) return std::nullopt;
        sheets.push_back({name, std::move(*table)});
      }
    }
    if (reader_.failed() || sheets.empty()) {
      problem = reader_.failed() ? NotWellFormed() : "the workbook holds no sheet";
      return std::nullopt;
    }
    return sheets;
  }

 private:
  std::string NotWellFormed() const {
    return "the workbook's content.xml is not well-formed XML" + reader_.FaultPlace();
  }

  bool ReadTable(std::string& problem) {
    const int tableDepth = reader_.depth();
    if (reader_.IsEmptyElement()) return true;
    while (reader_.Next()) {
      const XmlPull::Node node = reader_.node();
      if (node == XmlPull::Node::End && reader_.depth() == tableDepth) return true;
      if (node == XmlPull::Node::Start && reader_.Is(kTable, "table-row")) {
        if (!ReadRow()) break;
      } else if (node == XmlPull::Node::Start && reader_.Is(kTable, "table-column")) {
        ReadColumn();
      }
    }
    problem = !rows_.problem().empty() ? rows_.problem() : NotWellFormed();
    return false;
  }

  void ReadColumn() {
    const std::size_t repeats = Count(reader_, kTable, "number-columns-repeated");
    if (IsHidden(reader_) && column_ <= kSheetColumnLimit) {
      rows_.HideColumns(column_, column_ + std::min(repeats, kSheetColumnLimit) - 1);
    }
    column_ += std::min(repeats, kSheetColumnLimit + 1);
  }

  // Repeated cells and rows are counted against the budget before they are made.
  bool ReadRow() {
    const std::size_t repeats = Count(reader_, kTable, "number-rows-repeated");
    const bool hidden = IsHidden(reader_);
    std::vector<RowCell> cells;
    std::size_t rowCells = 0;
    std::size_t rowBytes = 0;
    std::size_t column = 1;
    if (!reader_.IsEmptyElement()) {
      const int rowDepth = reader_.depth();
      while (reader_.Next()) {
        const XmlPull::Node node = reader_.node();
        if (node == XmlPull::Node::End && reader_.depth() == rowDepth) break;
        if (node == XmlPull::Node::Start &&
            (reader_.Is(kTable, "table-cell") || reader_.Is(kTable, "covered-table-cell"))) {
          const std::size_t span = Count(reader_, kTable, "number-columns-repeated");
          auto cell = ReadCell();
          if (!cell) return false;
          // A run of empty cells is how a sheet fills a row to its end: it is skipped, not made.
          const std::size_t kept =
              column > kSheetColumnLimit ? 0 : std::min(span, kSheetColumnLimit + 1 - column);
          if (!IsBlankCell(cell->text) && kept != 0) {
            rowCells += kept;
            rowBytes = Plus(rowBytes, Times(kept, cell->text.size()));
            if (!rows_.budget().Allows(rowCells, rowBytes)) return false;
            cells.push_back({column, kept, std::move(*cell)});
          }
          column += span;
        }
      }
    }
    // Empty rows repeated to the sheet's end are skipped the same way.
    const std::size_t copies = cells.empty() ? 0 : repeats;
    if (!rows_.budget().Allows(Times(copies, rowCells), Times(copies, rowBytes))) return false;
    for (std::size_t copy = 0; copy < copies; ++copy) {
      for (const RowCell& cell : cells) {
        for (std::size_t k = 0; k < cell.span; ++k) {
          if (!PutCell(row_ + copy, cell.column + k, cell.cell)) return false;
        }
      }
    }
    if (hidden && copies != 0) rows_.HideRows(row_, Plus(row_, copies - 1));
    row_ += repeats;
    return !reader_.failed();
  }

  bool PutCell(std::size_t row, std::size_t column, const OdsCell& cell) {
    if (!rows_.Set(row, column, cell.text)) return false;
    if (cell.date && !rows_.MarkDate(row, column, cell.text)) return false;
    if (cell.rowsSpanned > 1 || cell.columnsSpanned > 1) {
      rows_.Merge(row, column, Plus(row, cell.rowsSpanned - 1),
                  Plus(column, cell.columnsSpanned - 1));
    }
    return true;
  }

  // The cell's number as stored, or its paragraphs as lines; notes attached to it are left out.
  // nullopt when the cell's text grows past a cell's limit. A date or a time keeps the text the
  // sheet shows for it.
  std::optional<OdsCell> ReadCell() {
    const auto type = reader_.Attribute(kOffice, "value-type");
    OdsCell cell;
    cell.date = IsDateType(type);
    cell.rowsSpanned = Count(reader_, kTable, "number-rows-spanned");
    cell.columnsSpanned = Count(reader_, kTable, "number-columns-spanned");
    const auto value = reader_.Attribute(kOffice, "value");
    // A date saved without its shown text still is a date.
    const std::string dateValue =
        reader_.Attribute(kOffice, "date-value")
            .value_or(reader_.Attribute(kOffice, "time-value").value_or(""));
    const auto stored = [&] {
      if (cell.date) return dateValue;
      return IsNumberType(type) && value ? NumberText(*value) : std::string();
    };
    if (reader_.IsEmptyElement()) {
      cell.text = stored();
      return cell;
    }
    const int cellDepth = reader_.depth();
    std::string text;
    int paragraphs = 0;
    int paragraphDepth = -1;  // text outside a paragraph is the writer's indentation
    int annotationDepth = -1;
    const auto add = [&](std::size_t count, char c) {
      if (!rows_.budget().FitsCell(text.size(), count)) return false;
      text.append(count, c);
      return true;
    };
    while (reader_.Next()) {
      const XmlPull::Node node = reader_.node();
      if (node == XmlPull::Node::End && reader_.depth() == cellDepth) break;
      if (annotationDepth >= 0) {
        if (node == XmlPull::Node::End && reader_.depth() == annotationDepth) annotationDepth = -1;
        continue;
      }
      bool fits = true;
      if (node == XmlPull::Node::Start && reader_.Is(kOffice, "annotation")) {
        if (!reader_.IsEmptyElement()) annotationDepth = reader_.depth();
      } else if (reader_.Is(kText, "p")) {
        const bool opens = node == XmlPull::Node::Start;
        if (opens && paragraphs++ != 0) fits = add(1, '\n');
        paragraphDepth = opens && !reader_.IsEmptyElement() ? reader_.depth() : -1;
      } else if (node == XmlPull::Node::Start && reader_.Is(kText, "s")) {
        fits = add(std::min<std::size_t>(Count(reader_, kText, "c"), 1000), ' ');
      } else if (node == XmlPull::Node::Start && reader_.Is(kText, "tab")) {
        fits = add(1, '\t');
      } else if (node == XmlPull::Node::Start && reader_.Is(kText, "line-break")) {
        fits = add(1, '\n');
      } else if (node == XmlPull::Node::Text && paragraphDepth >= 0) {
        const std::string more = reader_.Text();
        fits = rows_.budget().FitsCell(text.size(), more.size());
        if (fits) text += more;
      }
      if (!fits) return std::nullopt;
    }
    cell.text = (IsNumberType(type) && value) || text.empty() ? stored() : std::move(text);
    return cell;
  }

  XmlPull reader_;
  SheetRows rows_;
  std::size_t row_ = 1;
  std::size_t column_ = 1;  // of the column descriptions
};

}  // namespace

std::optional<std::vector<WorkbookSheet>> OdsSheets(std::string_view bytes, std::string& problem) {
  const auto zip = ZipEntries::Open(bytes);
  if (!zip) {
    problem = "the file is not an .ods workbook (it is no zip file)";
    return std::nullopt;
  }
  const auto content = zip->Read("content.xml", problem);
  if (!content) return std::nullopt;
  return OdsSheet(*content).Read(problem);
}

}  // namespace vd::dialumdb
