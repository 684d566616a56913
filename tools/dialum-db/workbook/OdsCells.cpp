// The sheets of an .ods workbook: content.xml holds every table; rows and cells may stand
// for several ("repeated"), paragraphs of a cell are its lines, and numbers are taken from their
// stored value rather than their formatted text.
#include <algorithm>
#include <vector>

#include "SheetRows.h"
#include "SpreadsheetCells.h"
#include "XmlPull.h"
#include "ZipEntries.h"

namespace vd::dialumdb {

const bool kSpreadsheetCellsBuilt = true;

namespace {

constexpr std::string_view kTable = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr std::string_view kOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view kText = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";

std::size_t Count(const XmlPull& reader, std::string_view ns, std::string_view attribute) {
  const auto text = reader.Attribute(ns, attribute);
  if (!text || text->empty() || text->size() > 9) return 1;
  std::size_t value = 0;
  for (const char c : *text) {
    if (c < '0' || c > '9') return 1;
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  return value == 0 ? 1 : value;
}

bool IsNumberType(const std::optional<std::string>& type) {
  return type == "float" || type == "percentage" || type == "currency";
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

class OdsSheet {
 public:
  explicit OdsSheet(const std::string& xml) : reader_(xml) {}

  std::optional<std::vector<WorkbookSheet>> Read(std::string& problem) {
    std::vector<WorkbookSheet> sheets;
    while (reader_.Next()) {
      if (reader_.node() == XmlPull::Node::Start && reader_.Is(kTable, "table")) {
        const std::string name = reader_.Attribute(kTable, "name").value_or("");
        rows_ = SheetRows();
        row_ = 1;
        column_ = 1;
        if (!ReadTable(problem)) return std::nullopt;
        auto table = std::move(rows_).Table(problem);
        if (!table) return std::nullopt;
        sheets.push_back({name, std::move(*table)});
      }
    }
    if (reader_.failed() || sheets.empty()) {
      problem = reader_.failed() ? "the workbook's content.xml is not well-formed XML"
                                 : "the workbook holds no sheet";
      return std::nullopt;
    }
    return sheets;
  }

 private:
  bool ReadTable(std::string& problem) {
    const int tableDepth = reader_.depth();
    if (reader_.IsEmptyElement()) return true;
    while (reader_.Next()) {
      const XmlPull::Node node = reader_.node();
      if (node == XmlPull::Node::End && reader_.depth() == tableDepth) return true;
      if (node == XmlPull::Node::Start && reader_.Is(kTable, "table-row")) {
        if (!ReadRow(problem)) return false;
      } else if (node == XmlPull::Node::Start && reader_.Is(kTable, "table-column")) {
        ReadColumn();
      }
    }
    problem = "the workbook's content.xml is not well-formed XML";
    return false;
  }

  void ReadColumn() {
    const std::size_t repeats = Count(reader_, kTable, "number-columns-repeated");
    if (IsHidden(reader_)) {
      for (std::size_t k = 0; k < repeats && column_ + k <= kSheetColumnLimit; ++k) {
        rows_.HideColumn(column_ + k);
      }
    }
    column_ += std::min(repeats, kSheetColumnLimit + 1);
  }

  bool ReadRow(std::string& problem) {
    const std::size_t repeats = Count(reader_, kTable, "number-rows-repeated");
    const bool hidden = IsHidden(reader_);
    std::vector<std::pair<std::size_t, OdsCell>> cells;  // column, cell
    std::size_t column = 1;
    if (!reader_.IsEmptyElement()) {
      const int rowDepth = reader_.depth();
      while (reader_.Next()) {
        const XmlPull::Node node = reader_.node();
        if (node == XmlPull::Node::End && reader_.depth() == rowDepth) break;
        if (node == XmlPull::Node::Start &&
            (reader_.Is(kTable, "table-cell") || reader_.Is(kTable, "covered-table-cell"))) {
          const std::size_t span = Count(reader_, kTable, "number-columns-repeated");
          OdsCell cell = ReadCell();
          // A run of empty cells is how a sheet fills a row to its end: it is skipped, not made.
          if (!cell.text.empty()) {
            for (std::size_t k = 0; k < span && column + k <= kSheetColumnLimit; ++k) {
              cells.emplace_back(column + k, cell);
            }
          }
          column += span;
        }
      }
    }
    // Empty rows repeated to the sheet's end are skipped the same way.
    const std::size_t copies = cells.empty() ? 0 : repeats;
    // Refused before it is made, not once memory holds most of it.
    const bool tooMany = copies != 0 && cells.size() > kSheetCellLimit / copies;
    for (std::size_t copy = 0; copy < copies; ++copy) {
      for (const auto& [at, cell] : cells) {
        if (tooMany || !rows_.Set(row_ + copy, at, cell.text)) {
          problem = "the workbook's sheet has more than " + std::to_string(kSheetRowLimit) +
                    " rows or " + std::to_string(kSheetCellLimit) + " cells";
          return false;
        }
        if (cell.date) rows_.MarkDate(row_ + copy, at, cell.text);
        if (cell.rowsSpanned > 1 || cell.columnsSpanned > 1) {
          rows_.Merge(row_ + copy, at, row_ + copy + cell.rowsSpanned - 1,
                      at + cell.columnsSpanned - 1);
        }
      }
      if (hidden) rows_.HideRow(row_ + copy);
    }
    row_ += repeats;
    return !reader_.failed();
  }

  // The cell's number as stored, or its paragraphs as lines; notes attached to it are left out.
  // A date or a time keeps the text the sheet shows for it.
  OdsCell ReadCell() {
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
    while (reader_.Next()) {
      const XmlPull::Node node = reader_.node();
      if (node == XmlPull::Node::End && reader_.depth() == cellDepth) break;
      if (annotationDepth >= 0) {
        if (node == XmlPull::Node::End && reader_.depth() == annotationDepth) annotationDepth = -1;
        continue;
      }
      if (node == XmlPull::Node::Start && reader_.Is(kOffice, "annotation")) {
        if (!reader_.IsEmptyElement()) annotationDepth = reader_.depth();
      } else if (reader_.Is(kText, "p")) {
        const bool opens = node == XmlPull::Node::Start;
        if (opens && paragraphs++ != 0) text += '\n';
        paragraphDepth = opens && !reader_.IsEmptyElement() ? reader_.depth() : -1;
      } else if (node == XmlPull::Node::Start && reader_.Is(kText, "s")) {
        text.append(std::min<std::size_t>(Count(reader_, kText, "c"), 1000), ' ');
      } else if (node == XmlPull::Node::Start && reader_.Is(kText, "tab")) {
        text += '\t';
      } else if (node == XmlPull::Node::Start && reader_.Is(kText, "line-break")) {
        text += '\n';
      } else if (node == XmlPull::Node::Text && paragraphDepth >= 0) {
        text += reader_.Text();
      }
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
