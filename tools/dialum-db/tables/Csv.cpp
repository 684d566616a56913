#include "tables/Csv.h"

#include <algorithm>

#include "sheets/SheetBudget.h"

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

// A line ends with LF, CRLF or a lone CR (as old Mac programs end them).
bool IsLineEnd(char c) {
  return c == '\n' || c == '\r';
}

// Past the line end at `i`: a CRLF is one line end.
std::size_t PastLineEnd(std::string_view text, std::size_t i) {
  return text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? i + 2 : i + 1;
}

// Spreadsheets set up for a Russian locale separate fields with semicolons, some save with tabs;
// the first line that has any of them tells (a sheet may start with an empty line or a title).
char FieldSeparator(std::string_view text) {
  std::string_view header = text.substr(0, text.find_first_of("\r\n"));
  while (header.find_first_of(",;\t") == std::string_view::npos && header.size() < text.size()) {
    text.remove_prefix(PastLineEnd(text, header.size()));
    header = text.substr(0, text.find_first_of("\r\n"));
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

class CsvParser {
 public:
  CsvParser(std::string_view text, const std::string& fileName, Diagnostics& diagnostics)
      : text_(text),
        fileName_(fileName),
        diagnostics_(diagnostics),
        separator_(FieldSeparator(text)) {
    SkipSeparatorLine();
  }

  std::optional<CsvTable> Parse() {
    std::optional<CsvTable> table;
    while (i_ < text_.size()) {
      CsvRecord record;
      // A record's place is its row as a spreadsheet counts it: a line break inside a quoted
      // field starts no new row (the quote messages still count the text's lines).
      record.line = row_++;
      if (!ReadRecord(record)) return std::nullopt;
      // Blank lines cost nothing: only the rows kept are charged.
      const bool keep = !table || !IsBlankRecord(record);
      if (keep && (!budget_.TakeRow(table ? table->records.size() + 2 : 1) ||
                   !budget_.TakeFields(record.fields.size()))) {
        return Fail(record.line, 0);
      }
      if (!table) {
        table.emplace();
        table->header = std::move(record);
      } else if (keep) {
        table->records.push_back(std::move(record));
      }
    }
    if (!table) {
      diagnostics_.Error(fileName_, 0, 0, "the file is empty; it needs at least its header row");
    }
    return table;
  }

 private:
  // A spreadsheet may name the separator on a line of its own before the header ("sep=;").
  void SkipSeparatorLine() {
    if (!text_.starts_with("sep=") || text_.size() < 6 || IsLineEnd(text_[4])) return;
    if (!IsLineEnd(text_[5])) return;
    separator_ = text_[4];
    i_ = PastLineEnd(text_, 5);
    line_ = 2;
    row_ = 2;
  }

  bool ReadRecord(CsvRecord& record) {
    for (;;) {
      std::string field;
      if (i_ < text_.size() && text_[i_] == '"' && !ReadQuoted(record, field)) return false;
      while (i_ < text_.size() && text_[i_] != separator_ && !IsLineEnd(text_[i_])) {
        field += text_[i_++];
      }
      if (!Keep(record, std::move(field))) return false;
      if (i_ < text_.size() && text_[i_] == separator_) {
        ++i_;
        continue;
      }
      if (i_ < text_.size()) i_ = PastLineEnd(text_, i_);
      ++line_;
      return true;
    }
  }

  bool ReadQuoted(const CsvRecord& record, std::string& field) {
    const std::size_t quoteLine = line_;
    ++i_;
    for (;;) {
      if (i_ >= text_.size()) {
        diagnostics_.Error(fileName_, quoteLine, record.fields.size() + 1,
                           "a quoted field is not closed before the end of the file");
        return false;
      }
      const char c = text_[i_];
      if (c == '"') {
        if (i_ + 1 < text_.size() && text_[i_ + 1] == '"') {
          field += '"';
          i_ += 2;
          continue;
        }
        ++i_;
        break;
      }
      if (c == '\n' || (c == '\r' && (i_ + 1 == text_.size() || text_[i_ + 1] != '\n'))) ++line_;
      field += c;
      ++i_;
    }
    if (i_ < text_.size() && text_[i_] != separator_ && !IsLineEnd(text_[i_])) {
      // A quote left open swallows the lines up to the next quote; the fault is where it
      // opened, not where that next quote happens to be.
      const std::string message =
          quoteLine == line_
              ? "text follows the closing quote of a field; write \"\" for a quote inside a "
                "quoted field"
              : "the quote that opens this field is not closed where the field ends (the next "
                "quote is on line " +
                    std::to_string(line_) + "); write \"\" for a quote inside a quoted field";
      diagnostics_.Error(fileName_, quoteLine, record.fields.size() + 1, message);
      return false;
    }
    return true;
  }

  // Every field is charged to the sheet's budget before it is kept.
  bool Keep(CsvRecord& record, std::string field) {
    const std::size_t column = record.fields.size() + 1;
    const bool blank = field.find_first_not_of(" \t") == std::string::npos;
    if (!budget_.TakeColumn(column) || !budget_.FitsCell(0, field.size()) ||
        (!blank && !budget_.TakeCells(1, field.size()))) {
      Fail(record.line, column);
      return false;
    }
    DropTextMark(field);
    record.fields.push_back(std::move(field));
    return true;
  }

  std::nullopt_t Fail(std::size_t line, std::size_t column) {
    diagnostics_.Error(fileName_, line, column, budget_.problem());
    return std::nullopt;
  }

  std::string_view text_;
  const std::string& fileName_;
  Diagnostics& diagnostics_;
  char separator_;
  std::size_t i_ = 0;
  std::size_t line_ = 1;  // of the text
  std::size_t row_ = 1;   // of the sheet
  SheetBudget budget_;
};

}  // namespace

std::optional<CsvTable> ParseCsv(std::string_view text, const std::string& fileName,
                                 Diagnostics& diagnostics) {
  if (text.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) {
    text.remove_prefix(kUtf8ByteOrderMark.size());
  }
  return CsvParser(text, fileName, diagnostics).Parse();
}

}  // namespace vd::dialumdb
