#include "Csv.h"

#include <algorithm>

namespace vd::dialumdb {
namespace {

bool IsBlankRecord(const CsvRecord& record) {
  for (const std::string& field : record.fields) {
    if (field.find_first_not_of(" \t") != std::string::npos) return false;
  }
  return true;
}

void DropTextMark(std::string& field) {
  if (field.size() > 1 && field.front() == '\'' &&
      CsvNeedsTextMark(std::string_view(field).substr(1))) {
    field.erase(0, 1);
  }
}

// Spreadsheets set up for a Russian locale separate fields with semicolons, some save with tabs;
// the first line that has any of them tells (a sheet may start with an empty line or a title).
char FieldSeparator(std::string_view text) {
  std::string_view header = text.substr(0, text.find('\n'));
  while (header.find_first_of(",;\t") == std::string_view::npos && header.size() < text.size()) {
    text.remove_prefix(header.size() + 1);
    header = text.substr(0, text.find('\n'));
  }
  char separator = ',';
  auto most = std::count(header.begin(), header.end(), ',');
  for (const char candidate : {';', '\t'}) {
    const auto count = std::count(header.begin(), header.end(), candidate);
    if (count > most) {
      most = count;
      separator = candidate;
    }
  }
  return separator;
}

}  // namespace

std::optional<CsvTable> ParseCsv(std::string_view text, const std::string& fileName,
                                 Diagnostics& diagnostics) {
  if (text.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) {
    text.remove_prefix(kUtf8ByteOrderMark.size());
  }
  char separator = FieldSeparator(text);
  std::vector<CsvRecord> rows;
  std::size_t line = 1;
  std::size_t i = 0;
  // A spreadsheet may name the separator on a line of its own before the header ("sep=;").
  if (text.starts_with("sep=") && text.size() > 4 && text[4] != '\r' && text[4] != '\n') {
    const std::size_t end = text.find('\n');
    if (end != std::string_view::npos &&
        text.substr(5, end - 5).find_first_not_of('\r') == std::string_view::npos) {
      separator = text[4];
      i = end + 1;
      line = 2;
    }
  }
  // A record's place is its row as a spreadsheet counts it: a line break inside a quoted field
  // starts no new row (the quote messages still count the text's lines).
  std::size_t row = line;
  while (i < text.size()) {
    CsvRecord record;
    record.line = row++;
    std::string field;
    bool endOfRecord = false;
    while (!endOfRecord) {
      if (i < text.size() && text[i] == '"') {
        const std::size_t quoteLine = line;
        ++i;
        for (;;) {
          if (i >= text.size()) {
            diagnostics.Error(fileName, quoteLine, record.fields.size() + 1,
                              "a quoted field is not closed before the end of the file");
            return std::nullopt;
          }
          if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
              field += '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          if (text[i] == '\n') ++line;
          field += text[i++];
        }
        if (i < text.size() && text[i] != separator && text[i] != '\n' && text[i] != '\r') {
          // A quote left open swallows the lines up to the next quote; the fault is where it
          // opened, not where that next quote happens to be.
          const std::string message =
              quoteLine == line
                  ? "text follows the closing quote of a field; write \"\" for a quote inside a "
                    "quoted field"
                  : "the quote that opens this field is not closed where the field ends (the next "
                    "quote is on line " +
                        std::to_string(line) + "); write \"\" for a quote inside a quoted field";
          diagnostics.Error(fileName, quoteLine, record.fields.size() + 1, message);
          return std::nullopt;
        }
      }
      while (i < text.size() && text[i] != separator && text[i] != '\n') {
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] == '\n')) {
          ++i;
          continue;
        }
        field += text[i++];
      }
      DropTextMark(field);
      record.fields.push_back(std::move(field));
      field.clear();
      if (i < text.size() && text[i] == separator) {
        ++i;
      } else {
        if (i < text.size()) ++i;  // the line feed
        ++line;
        endOfRecord = true;
      }
    }
    rows.push_back(std::move(record));
  }

  if (rows.empty()) {
    diagnostics.Error(fileName, 0, 0, "the file is empty; it needs at least its header row");
    return std::nullopt;
  }
  CsvTable table;
  table.header = std::move(rows.front());
  for (std::size_t r = 1; r < rows.size(); ++r) {
    if (!IsBlankRecord(rows[r])) table.records.push_back(std::move(rows[r]));
  }
  return table;
}

}  // namespace vd::dialumdb
