// The sheets of an .xlsx workbook: xl/workbook.xml names the sheets in their order, its
// relationships give each one's part, and the cells of that part refer to the shared strings
// by number.
#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sheets/SheetDates.h"
#include "sheets/SpreadsheetCells.h"
#include "workbook/SheetRows.h"
#include "workbook/XlsxNamespaces.h"
#include "workbook/XlsxStyles.h"
#include "workbook/XmlPull.h"
#include "workbook/ZipEntries.h"

namespace vd::dialumdb {
namespace {

std::string NotWellFormed(const std::string& part, const XmlPull& reader) {
  return "the workbook's part " + part + " is not well-formed XML" + reader.FaultPlace();
}

struct SheetEntry {
  std::string name;
  std::string id;  // of its relationship
};

// The sheets the workbook names, in their order, and the date system its day numbers count in.
std::optional<std::vector<SheetEntry>> SheetEntries(const std::string& xml, DateSystem& dates,
                                                    std::string& problem) {
  std::vector<SheetEntry> sheets;
  XmlPull reader(xml);
  while (reader.Next()) {
    if (reader.node() == XmlPull::Node::Start && reader.Is(kXlsxMain, "workbookPr")) {
      const std::optional<std::string> date1904 = reader.Attribute("", "date1904");
      dates = date1904 == "1" || date1904 == "true" ? DateSystem::From1904 : DateSystem::From1900;
    }
    if (reader.node() == XmlPull::Node::Start && reader.Is(kXlsxMain, "sheet")) {
      if (auto id = reader.Attribute(kXlsxRelationship, "id")) {
        sheets.push_back({reader.Attribute("", "name").value_or(""), std::move(*id)});
      }
    }
  }
  if (reader.failed() || sheets.empty()) {
    problem =
        reader.failed() ? NotWellFormed("xl/workbook.xml", reader) : "the workbook names no sheet";
    return std::nullopt;
  }
  return sheets;
}

// The workbook's relationships: id -> the part it points to, as a member name of the zip file;
// empty for a relationship that is no worksheet (a chart sheet). Read once, however many sheets
// the workbook names.
std::optional<std::unordered_map<std::string, std::string>> RelationshipTargets(
    const std::string& xml, std::string& problem) {
  std::unordered_map<std::string, std::string> targets;
  XmlPull reader(xml);
  while (reader.Next()) {
    if (reader.node() != XmlPull::Node::Start ||
        !reader.Is(kXlsxPackageRelationships, "Relationship")) {
      continue;
    }
    const std::string target = reader.Attribute("", "Target").value_or("");
    if (target.empty()) continue;
    const bool worksheet =
        reader.Attribute("", "Type").value_or("/worksheet").ends_with("/worksheet");
    targets.emplace(reader.Attribute("", "Id").value_or(""), !worksheet ? std::string()
                                                             : target.front() == '/'
                                                                 ? target.substr(1)
                                                                 : "xl/" + target);
  }
  if (reader.failed()) {
    problem = NotWellFormed("xl/_rels/workbook.xml.rels", reader);
    return std::nullopt;
  }
  return targets;
}

// Every shared string once, one after the other: a cell names its string by number, and a file
// whose cells all name one long string must not make a copy per cell before the budget sees it.
class SharedTexts {
 public:
  bool Add() {
    if (ends_.size() >= kSheetCellLimit) return false;
    ends_.push_back(bytes_.size());
    return true;
  }
  bool Append(std::string_view text) {
    if (ends_.empty() || text.size() > kCellTextLimit - (bytes_.size() - Start(ends_.size() - 1))) {
      return false;
    }
    bytes_ += text;
    ends_.back() = bytes_.size();
    return true;
  }
  std::size_t size() const noexcept { return ends_.size(); }
  std::string_view operator[](std::size_t i) const {
    return std::string_view(bytes_).substr(Start(i), ends_[i] - Start(i));
  }

 private:
  std::size_t Start(std::size_t i) const { return i == 0 ? 0 : ends_[i - 1]; }
  std::string bytes_;
  std::vector<std::size_t> ends_;
};

// The text of every <si>: its <t> elements in order, the phonetic guides (<rPh>) left out.
std::optional<SharedTexts> SharedStrings(const std::string& xml, std::string& problem) {
  SharedTexts strings;
  XmlPull reader(xml);
  int phoneticDepth = -1;
  bool inText = false;
  while (reader.Next()) {
    const XmlPull::Node node = reader.node();
    if (node == XmlPull::Node::Start && reader.Is(kXlsxMain, "si")) {
      if (!strings.Add()) {
        problem =
            "the workbook has more than " + std::to_string(kSheetCellLimit) + " shared strings";
        return std::nullopt;
      }
    } else if (node == XmlPull::Node::Start && reader.Is(kXlsxMain, "rPh") &&
               !reader.IsEmptyElement()) {
      phoneticDepth = reader.depth();
    } else if (node == XmlPull::Node::End && reader.Is(kXlsxMain, "rPh") &&
               reader.depth() == phoneticDepth) {
      phoneticDepth = -1;
    } else if (reader.Is(kXlsxMain, "t")) {
      inText = node == XmlPull::Node::Start && !reader.IsEmptyElement();
    } else if (node == XmlPull::Node::Text && inText && phoneticDepth < 0 && strings.size() != 0) {
      if (!strings.Append(reader.Text())) {
        problem = "a shared string of the workbook holds more than " +
                  std::to_string(kCellTextLimit) + " bytes of text";
        return std::nullopt;
      }
    }
  }
  if (reader.failed()) {
    problem = NotWellFormed("xl/sharedStrings.xml", reader);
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

// "B12" -> row 12; 0 when the reference has no digits after its letters.
std::size_t RowOfReference(std::string_view reference) {
  const std::size_t digits = reference.find_first_of("0123456789");
  if (digits == std::string_view::npos) return 0;
  return WholeNumberOr(std::string(reference.substr(digits)), 0);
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
                                   const SharedTexts& shared, const std::vector<DateKind>& styles,
                                   DateSystem dates, SheetBudget& budget, std::string& problem) {
  SheetRows rows(budget);
  XmlPull reader(xml);
  std::size_t row = 0;
  std::size_t nextColumn = 1;
  Cell cell;
  enum class In { Nothing, Value, InlineText } in = In::Nothing;
  const auto readCell = [&]() -> bool {
    std::string_view text = cell.value;
    std::string number;
    if (cell.type == "s" && !cell.value.empty()) {
      const std::size_t index = WholeNumberOr(cell.value, shared.size());
      if (index >= shared.size()) return false;
      text = shared[index];
    } else if (cell.type == "inlineStr") {
      text = cell.inline_;
    } else if (cell.type == "n") {
      number = NumberText(text);
      text = number;
    }
    // A number in a date or time format is a day count the clerk never typed.
    const DateKind date = cell.type == "d"             ? DateKind::DateTime
                          : cell.type != "n"           ? DateKind::None
                          : cell.style < styles.size() ? styles[cell.style]
                                                       : DateKind::None;
    if (!rows.Set(row, cell.column, text)) return false;
    if (date == DateKind::None) return true;
    return rows.MarkDate(row, cell.column,
                         cell.type == "d" ? cell.value : ShowSerialDate(cell.value, date, dates));
  };
  const auto finishCell = [&]() {
    if (readCell()) return true;
    problem = !rows.problem().empty()
                  ? rows.problem()
                  : "the workbook's cell in row " + std::to_string(row) + ", column " +
                        std::to_string(cell.column) + " cannot be read";
    return false;
  };
  // A value or inline text grows by the text nodes it is made of, up to a cell's limit.
  const auto append = [&](std::string& to) {
    const std::string more = reader.Text();
    if (!rows.budget().FitsCell(to.size(), more.size())) {
      problem = rows.problem();
      return false;
    }
    to += more;
    return true;
  };
  while (reader.Next()) {
    const XmlPull::Node node = reader.node();
    if (node == XmlPull::Node::Start && reader.Is(kXlsxMain, "row")) {
      row = WholeNumberOr(reader.Attribute("", "r"), row + 1);
      nextColumn = 1;
      if (IsTrue(reader.Attribute("", "hidden"))) rows.HideRows(row, row);
    } else if (node == XmlPull::Node::Start && reader.Is(kXlsxMain, "col")) {
      if (IsTrue(reader.Attribute("", "hidden"))) {
        rows.HideColumns(WholeNumberOr(reader.Attribute("", "min"), 1),
                         WholeNumberOr(reader.Attribute("", "max"), 0));
      }
    } else if (node == XmlPull::Node::Start && reader.Is(kXlsxMain, "mergeCell")) {
      MergeRange(rows, reader.Attribute("", "ref").value_or(""));
    } else if (node == XmlPull::Node::Start && reader.Is(kXlsxMain, "c")) {
      const std::size_t column = ColumnOfReference(reader.Attribute("", "r").value_or(""));
      cell = Cell{column == 0 ? nextColumn : column,
                  reader.Attribute("", "t").value_or("n"),
                  WholeNumberOr(reader.Attribute("", "s"), 0),
                  {},
                  {}};
      nextColumn = cell.column + 1;
      if (reader.IsEmptyElement() && !finishCell()) break;
    } else if (node == XmlPull::Node::End && reader.Is(kXlsxMain, "c")) {
      if (!finishCell()) break;
    } else if (reader.Is(kXlsxMain, "v")) {
      in = node == XmlPull::Node::Start && !reader.IsEmptyElement() ? In::Value : In::Nothing;
    } else if (reader.Is(kXlsxMain, "t")) {
      in = node == XmlPull::Node::Start && !reader.IsEmptyElement() ? In::InlineText : In::Nothing;
    } else if (node == XmlPull::Node::Text && in == In::Value) {
      if (!append(cell.value)) break;
    } else if (node == XmlPull::Node::Text && in == In::InlineText) {
      if (!append(cell.inline_)) break;
    }
  }
  if (reader.failed()) {
    problem = NotWellFormed(part, reader);
    return std::nullopt;
  }
  if (!problem.empty()) return std::nullopt;
  auto table = std::move(rows).Table(problem);
  // The next sheet of the workbook goes on from what this one spent (Table leaves the budget).
  budget = rows.budget();
  return table;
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
  DateSystem dates = DateSystem::From1900;
  const auto entries = SheetEntries(*workbook, dates, problem);
  if (!entries) return std::nullopt;
  const auto relationships = zip->Read("xl/_rels/workbook.xml.rels", problem);
  if (!relationships) return std::nullopt;
  SharedTexts shared;
  // A workbook whose cells are all numbers or inline texts has no shared strings.
  if (zip->Has("xl/sharedStrings.xml")) {
    const auto sharedXml = zip->Read("xl/sharedStrings.xml", problem);
    if (!sharedXml) return std::nullopt;
    auto strings = SharedStrings(*sharedXml, problem);
    if (!strings) return std::nullopt;
    shared = std::move(*strings);
  }
  std::vector<DateKind> styles;
  // Without styles every cell has the general format; styles that cannot be read are an error,
  // for without them a date would pass as its day count.
  if (zip->Has("xl/styles.xml")) {
    const auto stylesXml = zip->Read("xl/styles.xml", problem);
    if (!stylesXml) return std::nullopt;
    auto kinds = CellStyleDateKinds(*stylesXml);
    if (!kinds) {
      problem = "the workbook's part xl/styles.xml is not well-formed XML";
      return std::nullopt;
    }
    styles = std::move(*kinds);
  }
  const auto targets = RelationshipTargets(*relationships, problem);
  if (!targets) return std::nullopt;
  std::vector<WorkbookSheet> sheets;
  SheetBudget budget;  // shared by all the sheets
  for (const SheetEntry& entry : *entries) {
    const auto part = targets->find(entry.id);
    if (part == targets->end()) {
      problem = "a sheet of the workbook has no part";
      return std::nullopt;
    }
    if (part->second.empty()) continue;
    const auto sheet = zip->Read(part->second, problem);
    if (!sheet) return std::nullopt;
    auto table = SheetCells(*sheet, part->second, shared, styles, dates, budget, problem);
    if (!table) return std::nullopt;
    sheets.push_back({entry.name, std::move(*table)});
  }
  return sheets;
}

}  // namespace vd::dialumdb
