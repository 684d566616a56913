// The first sheet of an .ods workbook: content.xml holds every table; rows and cells may stand
// for several ("repeated"), paragraphs of a cell are its lines, and numbers are taken from their
// stored value rather than their formatted text.
#include <algorithm>
#include <cstdint>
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

// a * b, or past every limit when that does not fit.
std::size_t Times(std::size_t a, std::size_t b) {
  return b != 0 && a > SIZE_MAX / b ? SIZE_MAX : a * b;
}

std::size_t Plus(std::size_t a, std::size_t b) {
  return a > SIZE_MAX - b ? SIZE_MAX : a + b;
}

// A cell of a row as the file gives it: the same text in `span` columns from `column` on.
struct RowCell {
  std::size_t column = 0;
  std::size_t span = 0;
  std::string text;
};

class OdsSheet {
 public:
  explicit OdsSheet(const std::string& xml) : reader_(xml) {}

  std::optional<CsvTable> Read(std::string& problem) {
    while (reader_.Next()) {
      if (reader_.node() == XmlPull::Node::Start && reader_.Is(kTable, "table")) {
        if (!ReadTable(problem)) return std::nullopt;
        return std::move(rows_).Table(problem);
      }
    }
    problem = reader_.failed() ? NotWellFormed() : "the workbook holds no sheet";
    return std::nullopt;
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
      if (node == XmlPull::Node::Start && reader_.Is(kTable, "table-row") && !ReadRow()) {
        break;
      }
    }
    problem = !rows_.problem().empty() ? rows_.problem() : NotWellFormed();
    return false;
  }

  // Repeated cells and rows are counted against the budget before they are made.
  bool ReadRow() {
    const std::size_t repeats = Count(reader_, kTable, "number-rows-repeated");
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
          auto text = ReadCell();
          if (!text) return false;
          // A run of empty cells is how a sheet fills a row to its end: it is skipped, not made.
          const std::size_t kept =
              column > kSheetColumnLimit ? 0 : std::min(span, kSheetColumnLimit + 1 - column);
          if (!IsBlankCell(*text) && kept != 0) {
            rowCells += kept;
            rowBytes = Plus(rowBytes, Times(kept, text->size()));
            if (!rows_.budget().Allows(rowCells, rowBytes)) return false;
            cells.push_back({column, kept, std::move(*text)});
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
          if (!rows_.Set(row_ + copy, cell.column + k, cell.text)) return false;
        }
      }
    }
    row_ += repeats;
    return !reader_.failed();
  }

  // The cell's number as stored, or its paragraphs as lines; notes attached to it are left out.
  // nullopt when the cell's text grows past a cell's limit.
  std::optional<std::string> ReadCell() {
    const auto type = reader_.Attribute(kOffice, "value-type");
    const auto value = reader_.Attribute(kOffice, "value");
    if (reader_.IsEmptyElement()) return IsNumberType(type) ? value.value_or("") : "";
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
    if (IsNumberType(type) && value) return *value;
    return text;
  }

  XmlPull reader_;
  SheetRows rows_;
  std::size_t row_ = 1;
};

}  // namespace

std::optional<CsvTable> OdsFirstSheet(std::string_view bytes, std::string& problem) {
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
