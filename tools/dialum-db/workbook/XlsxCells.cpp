// The first sheet of an .xlsx workbook: xl/workbook.xml names the sheets in their order, its
// relationships give the first one's part, and the cells of that part refer to the shared strings
// by number.
#include <string_view>
#include <vector>

#include "SheetRows.h"
#include "SpreadsheetCells.h"
#include "XmlPull.h"
#include "ZipEntries.h"

namespace vd::dialumdb {
namespace {

constexpr std::string_view kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kRelationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view kPackageRelationships =
    "http://schemas.openxmlformats.org/package/2006/relationships";

std::string NotWellFormed(const std::string& part, const XmlPull& reader) {
  return "the workbook's part " + part + " is not well-formed XML" + reader.FaultPlace();
}

// The relationship id of the first sheet.
std::optional<std::string> FirstSheetId(const std::string& xml, std::string& problem) {
  XmlPull reader(xml);
  while (reader.Next()) {
    if (reader.node() == XmlPull::Node::Start && reader.Is(kMain, "sheet")) {
      if (auto id = reader.Attribute(kRelationship, "id")) return id;
    }
  }
  problem =
      reader.failed() ? NotWellFormed("xl/workbook.xml", reader) : "the workbook names no sheet";
  return std::nullopt;
}

// The part a relationship points to, as a member name of the zip file.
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
    return target.front() == '/' ? target.substr(1) : "xl/" + target;
  }
  problem = reader.failed() ? NotWellFormed("xl/_rels/workbook.xml.rels", reader)
                            : "the workbook's first sheet has no part";
  return std::nullopt;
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
    if (node == XmlPull::Node::Start && reader.Is(kMain, "si")) {
      if (!strings.Add()) {
        problem =
            "the workbook has more than " + std::to_string(kSheetCellLimit) + " shared strings";
        return std::nullopt;
      }
    } else if (node == XmlPull::Node::Start && reader.Is(kMain, "rPh") &&
               !reader.IsEmptyElement()) {
      phoneticDepth = reader.depth();
    } else if (node == XmlPull::Node::End && reader.Is(kMain, "rPh") &&
               reader.depth() == phoneticDepth) {
      phoneticDepth = -1;
    } else if (reader.Is(kMain, "t")) {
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

std::size_t NumberOr(const std::optional<std::string>& text, std::size_t fallback) {
  if (!text || text->empty() || text->size() > 9) return fallback;
  std::size_t value = 0;
  for (const char c : *text) {
    if (c < '0' || c > '9') return fallback;
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  return value;
}

struct Cell {
  std::size_t column = 0;
  std::string type;
  std::string value;    // <v>
  std::string inline_;  // <is><t>
};

std::optional<CsvTable> SheetCells(const std::string& xml, const std::string& part,
                                   const SharedTexts& shared, std::string& problem) {
  SheetRows rows;
  XmlPull reader(xml);
  std::size_t row = 0;
  std::size_t nextColumn = 1;
  Cell cell;
  enum class In { Nothing, Value, InlineText } in = In::Nothing;
  const auto readCell = [&]() -> bool {
    std::string_view text = cell.value;
    if (cell.type == "s" && !cell.value.empty()) {
      const std::size_t index = NumberOr(cell.value, shared.size());
      if (index >= shared.size()) return false;
      text = shared[index];
    } else if (cell.type == "inlineStr") {
      text = cell.inline_;
    }
    return rows.Set(row, cell.column, text);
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
    if (node == XmlPull::Node::Start && reader.Is(kMain, "row")) {
      row = NumberOr(reader.Attribute("", "r"), row + 1);
      nextColumn = 1;
    } else if (node == XmlPull::Node::Start && reader.Is(kMain, "c")) {
      const std::size_t column = ColumnOfReference(reader.Attribute("", "r").value_or(""));
      cell =
          Cell{column == 0 ? nextColumn : column, reader.Attribute("", "t").value_or("n"), {}, {}};
      nextColumn = cell.column + 1;
      if (reader.IsEmptyElement() && !finishCell()) break;
    } else if (node == XmlPull::Node::End && reader.Is(kMain, "c")) {
      if (!finishCell()) break;
    } else if (reader.Is(kMain, "v")) {
      in = node == XmlPull::Node::Start && !reader.IsEmptyElement() ? In::Value : In::Nothing;
    } else if (reader.Is(kMain, "t")) {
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
  return std::move(rows).Table(problem);
}

}  // namespace

std::optional<CsvTable> XlsxFirstSheet(std::string_view bytes, std::string& problem) {
  const auto zip = ZipEntries::Open(bytes);
  if (!zip) {
    problem = "the file is not an .xlsx workbook (it is no zip file)";
    return std::nullopt;
  }
  const auto workbook = zip->Read("xl/workbook.xml", problem);
  if (!workbook) return std::nullopt;
  const auto id = FirstSheetId(*workbook, problem);
  if (!id) return std::nullopt;
  const auto relationships = zip->Read("xl/_rels/workbook.xml.rels", problem);
  if (!relationships) return std::nullopt;
  const auto part = RelationshipTarget(*relationships, *id, problem);
  if (!part) return std::nullopt;
  SharedTexts shared;
  // A workbook whose cells are all numbers or inline texts has no shared strings.
  if (zip->Has("xl/sharedStrings.xml")) {
    const auto sharedXml = zip->Read("xl/sharedStrings.xml", problem);
    if (!sharedXml) return std::nullopt;
    auto strings = SharedStrings(*sharedXml, problem);
    if (!strings) return std::nullopt;
    shared = std::move(*strings);
  }
  const auto sheet = zip->Read(*part, problem);
  if (!sheet) return std::nullopt;
  return SheetCells(*sheet, *part, shared, problem);
}

}  // namespace vd::dialumdb
