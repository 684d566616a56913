// The sheets of an .xlsx workbook: xl/workbook.xml names the sheets in their order, its
// relationships give each one's part, and the cells of that part refer to the shared strings
// by number.
#include <algorithm>
#include <vector>

#include "SheetDates.h"
#include "SheetRows.h"
#include "SpreadsheetCells.h"
#include "XlsxStyles.h"
#include "XmlPull.h"
#include "ZipEntries.h"

namespace vd::dialumdb {
namespace {

constexpr std::string_view kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kRelationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view kPackageRelationships =
    "http://schemas.openxmlformats.org/package/2006/relationships";

std::string NotWellFormed(const std::string& part) {
  return "the workbook's part " + part + " is not well-formed XML";
}

struct SheetEntry {
  std::string name;
  std::string id;  // of its relationship
};

// The sheets the workbook names, in their order.
std::optional<std::vector<SheetEntry>> SheetEntries(const std::string& xml, std::string& problem) {
  std::vector<SheetEntry> sheets;
  XmlPull reader(xml);
  while (reader.Next()) {
    if (reader.node() == XmlPull::Node::Start && reader.Is(kMain, "sheet")) {
      if (auto id = reader.Attribute(kRelationship, "id")) {
        sheets.push_back({reader.Attribute("", "name").value_or(""), std::move(*id)});
      }
    }
  }
  if (reader.failed() || sheets.empty()) {
    problem = reader.failed() ? NotWellFormed("xl/workbook.xml") : "the workbook names no sheet";
    return std::nullopt;
  }
  return sheets;
}

// The part a relationship points to, as a member name of the zip file; empty when the
// relationship is no worksheet (a chart sheet).
std::optional<std::string> RelationshipTarget(const std::string& xml, const std::string& id,
                                              std::string& problem) {
  XmlPull reader(xml);
  while (reader.Next()) {
    if (reader.node() != XmlPull::Node::Start ||
        !reader.Is(kPackageRelationships, "Relationship") || reader.Attribute("", "Id") != id) {
      continue;
    }
    const std::string target = reader.Attribute("", "Target").value_or("");
    if (target.empty()) break;
    if (!reader.Attribute("", "Type").value_or("/worksheet").ends_with("/worksheet")) return "";
    return target.front() == '/' ? target.substr(1) : "xl/" + target;
  }
  problem = reader.failed() ? NotWellFormed("xl/_rels/workbook.xml.rels")
                            : "a sheet of the workbook has no part";
  return std::nullopt;
}

// The text of every <si>: its <t> elements in order, the phonetic guides (<rPh>) left out.
std::optional<std::vector<std::string>> SharedStrings(const std::string& xml,
                                                      std::string& problem) {
  std::vector<std::string> strings;
  XmlPull reader(xml);
  int phoneticDepth = -1;
  bool inText = false;
  while (reader.Next()) {
    const XmlPull::Node node = reader.node();
    if (node == XmlPull::Node::Start && reader.Is(kMain, "si")) {
      strings.emplace_back();
    } else if (node == XmlPull::Node::Start && reader.Is(kMain, "rPh") &&
               !reader.IsEmptyElement()) {
      phoneticDepth = reader.depth();
    } else if (node == XmlPull::Node::End && reader.Is(kMain, "rPh") &&
               reader.depth() == phoneticDepth) {
      phoneticDepth = -1;
    } else if (reader.Is(kMain, "t")) {
      inText = node == XmlPull::Node::Start && !reader.IsEmptyElement();
    } else if (node == XmlPull::Node::Text && inText && phoneticDepth < 0 && !strings.empty()) {
      strings.back() += reader.Text();
    }
  }
  if (reader.failed()) {
    problem = NotWellFormed("xl/sharedStrings.xml");
    return std::nullopt;
  }
  return strings;
}

// "BC12" -> column 55; 0 when the reference has no letters.
std::size_t ColumnOfReference(std::string_view reference) {
  std::size_t column = 0;
  for (const char c : reference) {
    if (c < 'A' || c > 'Z') break;
    column = column * 26 + static_cast<std::size_t>(c - 'A' + 1);
    if (column > kSheetColumnLimit) return kSheetColumnLimit + 1;
  }
  return column;
}

std::size_t NumberOr(const std::optional<std::string>& text, std::size_t fallback) {
  if (!text || text->empty() || text->size() > 9) return fallback;
  std::size_t value = 0;
  for (const char c : *text) {
    if (c < '0' || c > '9') return fallback;
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  return value;
}

// "B12" -> row 12; 0 when the reference has no digits after its letters.
std::size_t RowOfReference(std::string_view reference) {
  const std::size_t digits = reference.find_first_of("0123456789");
  if (digits == std::string_view::npos) return 0;
  return NumberOr(std::string(reference.substr(digits)), 0);
}

// A merged range "A2:A5" to the sheet's rows.
void MergeRange(SheetRows& rows, std::string_view range) {
  const std::size_t colon = range.find(':');
  if (colon == std::string_view::npos) return;
  const std::string_view first = range.substr(0, colon);
  const std::string_view last = range.substr(colon + 1);
  rows.Merge(RowOfReference(first), ColumnOfReference(first), RowOfReference(last),
             ColumnOfReference(last));
}

bool IsTrue(const std::optional<std::string>& flag) {
  return flag == "1" || flag == "true";
}

struct Cell {
  std::size_t column = 0;
  std::string type;
  std::size_t style = 0;
  std::string value;    // <v>
  std::string inline_;  // <is><t>
};

std::optional<CsvTable> SheetCells(const std::string& xml, const std::string& part,
                                   const std::vector<std::string>& shared,
                                   const std::vector<DateKind>& styles, std::string& problem) {
  SheetRows rows;
  XmlPull reader(xml);
  std::size_t row = 0;
  std::size_t nextColumn = 1;
  Cell cell;
  enum class In { Nothing, Value, InlineText } in = In::Nothing;
  const auto readCell = [&]() -> bool {
    std::string text = cell.value;
    if (cell.type == "s" && !cell.value.empty()) {
      const std::size_t index = NumberOr(cell.value, shared.size());
      if (index >= shared.size()) return false;
      text = shared[index];
    } else if (cell.type == "inlineStr") {
      text = cell.inline_;
    } else if (cell.type == "n") {
      text = NumberText(text);
    }
    // A number in a date or time format is a day count the clerk never typed.
    const DateKind date = cell.type == "d"             ? DateKind::DateTime
                          : cell.type != "n"           ? DateKind::None
                          : cell.style < styles.size() ? styles[cell.style]
                                                       : DateKind::None;
    const std::string shown = cell.type == "d" ? cell.value : ShowSerialDate(cell.value, date);
    if (!rows.Set(row, cell.column, std::move(text))) return false;
    if (date != DateKind::None) rows.MarkDate(row, cell.column, shown);
    return true;
  };
  const auto finishCell = [&]() {
    if (readCell()) return true;
    problem = "the workbook's cell in row " + std::to_string(row) + ", column " +
              std::to_string(cell.column) + " cannot be read";
    return false;
  };
  while (reader.Next()) {
    const XmlPull::Node node = reader.node();
    if (node == XmlPull::Node::Start && reader.Is(kMain, "row")) {
      row = NumberOr(reader.Attribute("", "r"), row + 1);
      nextColumn = 1;
      if (IsTrue(reader.Attribute("", "hidden"))) rows.HideRow(row);
    } else if (node == XmlPull::Node::Start && reader.Is(kMain, "col")) {
      if (IsTrue(reader.Attribute("", "hidden"))) {
        const std::size_t last =
            std::min(NumberOr(reader.Attribute("", "max"), 0), kSheetColumnLimit);
        for (std::size_t c = NumberOr(reader.Attribute("", "min"), 1); c <= last; ++c) {
          rows.HideColumn(c);
        }
      }
    } else if (node == XmlPull::Node::Start && reader.Is(kMain, "mergeCell")) {
      MergeRange(rows, reader.Attribute("", "ref").value_or(""));
    } else if (node == XmlPull::Node::Start && reader.Is(kMain, "c")) {
      const std::size_t column = ColumnOfReference(reader.Attribute("", "r").value_or(""));
      cell = Cell{column == 0 ? nextColumn : column,
                  reader.Attribute("", "t").value_or("n"),
                  NumberOr(reader.Attribute("", "s"), 0),
                  {},
                  {}};
      nextColumn = cell.column + 1;
      if (reader.IsEmptyElement() && !finishCell()) break;
    } else if (node == XmlPull::Node::End && reader.Is(kMain, "c")) {
      if (!finishCell()) break;
    } else if (reader.Is(kMain, "v")) {
      in = node == XmlPull::Node::Start && !reader.IsEmptyElement() ? In::Value : In::Nothing;
    } else if (reader.Is(kMain, "t")) {
      in = node == XmlPull::Node::Start && !reader.IsEmptyElement() ? In::InlineText : In::Nothing;
    } else if (node == XmlPull::Node::Text && in == In::Value) {
      cell.value += reader.Text();
    } else if (node == XmlPull::Node::Text && in == In::InlineText) {
      cell.inline_ += reader.Text();
    }
  }
  if (reader.failed()) {
    problem = NotWellFormed(part);
    return std::nullopt;
  }
  if (!problem.empty()) return std::nullopt;
  return std::move(rows).Table(problem);
}

}  // namespace

std::optional<std::vector<WorkbookSheet>> XlsxSheets(std::string_view bytes, std::string& problem) {
  const auto zip = ZipEntries::Open(bytes);
  if (!zip) {
    problem = "the file is not an .xlsx workbook (it is no zip file)";
    return std::nullopt;
  }
  const auto workbook = zip->Read("xl/workbook.xml", problem);
  if (!workbook) return std::nullopt;
  const auto entries = SheetEntries(*workbook, problem);
  if (!entries) return std::nullopt;
  const auto relationships = zip->Read("xl/_rels/workbook.xml.rels", problem);
  if (!relationships) return std::nullopt;
  std::vector<std::string> shared;
  std::string ignored;
  // A workbook whose cells are all numbers or inline texts has no shared strings.
  if (const auto sharedXml = zip->Read("xl/sharedStrings.xml", ignored)) {
    auto strings = SharedStrings(*sharedXml, problem);
    if (!strings) return std::nullopt;
    shared = std::move(*strings);
  }
  std::vector<DateKind> styles;
  // Without styles every cell has the general format.
  if (const auto stylesXml = zip->Read("xl/styles.xml", ignored)) {
    auto kinds = CellStyleDateKinds(*stylesXml);
    if (!kinds) {
      problem = NotWellFormed("xl/styles.xml");
      return std::nullopt;
    }
    styles = std::move(*kinds);
  }
  std::vector<WorkbookSheet> sheets;
  for (const SheetEntry& entry : *entries) {
    const auto part = RelationshipTarget(*relationships, entry.id, problem);
    if (!part) return std::nullopt;
    if (part->empty()) continue;
    const auto sheet = zip->Read(*part, problem);
    if (!sheet) return std::nullopt;
    auto table = SheetCells(*sheet, *part, shared, styles, problem);
    if (!table) return std::nullopt;
    sheets.push_back({entry.name, std::move(*table)});
  }
  return sheets;
}

}  // namespace vd::dialumdb
