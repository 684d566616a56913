/*
 * Maps each cell style in styles.xml to a DateKind. Custom numFmt entries map their ids to the
 * kind of their format code, and each xf inside cellXfs records its numFmtId. Each id is then
 * looked up among the custom formats first and among the built-in formats after that.
 */
#include "workbook/XlsxStyles.h"

#include <map>

#include "workbook/XlsxNamespaces.h"
#include "workbook/XmlPull.h"

namespace vd::dialumdb {
namespace {

// At most six digits are read, so the value stays below a million.
std::optional<unsigned> SmallNumber(const std::optional<std::string>& text) {
  if (!text || text->empty() || text->size() > 6) return std::nullopt;
  unsigned value = 0;
  for (const char c : *text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value;
}

}  // namespace

std::optional<std::vector<DateKind>> CellStyleDateKinds(const std::string& stylesXml) {
  std::map<unsigned, DateKind> ownFormats;
  std::vector<unsigned> styleFormats;
  XmlPull reader(stylesXml);
  bool inCellFormats = false;
  while (reader.Next()) {
    const XmlPull::Node node = reader.node();
    // Both the start tag and the end tag pass here, so the flag is set only inside a non-empty
    // cellXfs.
    if (reader.Is(kXlsxMain, "cellXfs")) {
      inCellFormats = node == XmlPull::Node::Start && !reader.IsEmptyElement();
    } else if (node == XmlPull::Node::Start && reader.Is(kXlsxMain, "numFmt")) {
      const auto id = SmallNumber(reader.Attribute("", "numFmtId"));
      if (id)
        ownFormats[*id] = DateKindOfFormatCode(reader.Attribute("", "formatCode").value_or(""));
    } else if (node == XmlPull::Node::Start && inCellFormats && reader.Is(kXlsxMain, "xf")) {
      // An xf with no readable numFmtId counts as format 0 but keeps its place, so indexes match
      // the cells' styles.
      styleFormats.push_back(SmallNumber(reader.Attribute("", "numFmtId")).value_or(0));
    }
  }
  if (reader.failed()) return std::nullopt;
  std::vector<DateKind> kinds;
  kinds.reserve(styleFormats.size());
  for (const unsigned id : styleFormats) {
    const auto own = ownFormats.find(id);
    kinds.push_back(own != ownFormats.end() ? own->second : DateKindOfBuiltInFormat(id));
  }
  return kinds;
}

}  // namespace vd::dialumdb
