// Rows of a table as spreadsheet programs read them, written the same way by every part that
// writes one (the window's saved lists, the database builder's tables): fields separated by the
// given character and quoted with " when they hold it, a quote, a line break or a space at either
// end ("" inside quotes is one quote). A cell that a spreadsheet would run as a formula (it starts
// with =, +, -, @, a tab or a carriage return) is written after an apostrophe, which shows it as
// text; a reader takes the apostrophe away again.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vd {

struct CsvStyle {
  char separator = ',';
  std::string_view lineEnd = "\n";
};

// Appends one row of UTF-8 fields, ended with the style's line end.
void AppendCsvRow(std::string& out, const std::vector<std::string>& fields,
                  const CsvStyle& style = {});

// The field is written after an apostrophe: it starts like a formula, or it starts with an
// apostrophe of its own before such a start (that one gets one more, so reading gives back what
// was written).
bool CsvNeedsTextMark(std::string_view field);

}  // namespace vd
