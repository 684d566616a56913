/*
 * Writes one CSV row field by field: each field first gets the apostrophe text mark when it needs
 * one, and then it is quoted only if the marked text holds the separator, a quote, a line break or
 * a space at either end.
 */
#include "common/CsvRow.h"

namespace vd {
namespace {

bool NeedsQuotes(std::string_view field, char separator) {
  // An empty field is written as nothing between two separators, never as "".
  if (field.empty()) return false;
  return field.find_first_of("\"\r\n") != std::string_view::npos ||
         field.find(separator) != std::string_view::npos || field.front() == ' ' ||
         field.back() == ' ';
}

// A spreadsheet runs a cell that starts with one of these as a formula (=CMD|'/C calc'!A0).
bool StartsLikeFormula(std::string_view field) {
  return !field.empty() &&
         std::string_view("=+-@\t\r").find(field.front()) != std::string_view::npos;
}

}  // namespace

bool CsvNeedsTextMark(std::string_view field) {
  // "'=1" is marked to "''=1", so a reader that strips one apostrophe gets "'=1" back.
  return StartsLikeFormula(field) || (field.size() > 1 && field.front() == '\'' &&
                                      (StartsLikeFormula(field.substr(1)) || field[1] == '\''));
}

void AppendCsvRow(std::string& out, const std::vector<std::string>& fields, const CsvStyle& style) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i != 0) out += style.separator;
    const std::string field = CsvNeedsTextMark(fields[i]) ? "'" + fields[i] : fields[i];
    if (!NeedsQuotes(field, style.separator)) {
      out += field;
      continue;
    }
    out += '"';
    for (const char c : field) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  out += style.lineEnd;
}

}  // namespace vd
