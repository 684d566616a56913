/*
 * Reads the cells of one record by column name and turns them into checked values: numbers, ids,
 * phones, house words, flats, texts and initials. The name of a column is mapped to its 1-based
 * number through columns_. Every failure goes through Problem, which logs an error at the record's
 * line and the cell's column, clears ok_ and returns nullopt, so a reader can simply return its
 * result. Look-alike letters and similar slips only produce a warning, and the reading goes on.
 * Text is the base of House, Initials and FirstLetter. Number, Phone and Text first reject cells
 * that the spreadsheet turned into dates.
 */
#include "tables/CellReader.h"

#include <algorithm>

#include "common/Cp1251.h"
#include "common/TerminalText.h"
#include "common/Utf8.h"
#include "directory/DirectoryTables.h"
#include "tables/CellBlanks.h"
#include "tables/HouseText.h"
#include "tables/PersonName.h"
#include "tables/QuotedCell.h"
#include "tables/SourceLetters.h"
#include "tables/WholeNumber.h"

namespace vd::dialumdb {
namespace {

std::string Quoted(std::string_view utf8) {
  return QuotedCell(utf8);
}

// The first character of well-formed UTF-8 text that Windows-1251 cannot write, for the error
// message.
std::string FirstUnwritable(std::string_view utf8) {
  // This is reached only after the text has passed IsValidUtf8. The length is clamped to at least
  // 1, so the loop always moves forward.
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::size_t length = std::max<std::size_t>(Utf8SequenceLength(utf8, i), 1);
    const std::string_view character = utf8.substr(i, length);
    if (!Utf8ToCp1251(character)) return Quoted(character);
    i += length;
  }
  return "a character";
}

// This is applied to Windows-1251 bytes, where А to я take 0xC0 to 0xFF and Ё and ё take 0xA8 and
// 0xB8.
bool IsCyrillic(unsigned char c) {
  return c >= 0xC0 || c == 0xA8 || c == 0xB8;
}
bool IsLatin(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Upper-case Windows-1251, what a house cell holds that the house word cannot: advice in place of
// the list of forms.
std::optional<std::string> HouseAdvice(std::string_view cp1251) {
  const std::string_view building[] = {"\xCA\xCE\xD0\xCF",  // КОРП
                                       "\xD1\xD2\xD0."};    // СТР.
  // The search runs on upper-case text, so it matches these words in any case, and anywhere in the
  // cell.
  for (const std::string_view word : building) {
    if (cp1251.find(word) != std::string_view::npos) {
      return "the directory keeps no building number: write the house alone (27), or with a "
             "letter where the town names the building so (27\xD0\x90)";
    }
  }
  if (cp1251.find('/') != std::string_view::npos) {
    return "a corner house is kept under one number: write the number it has on this row's "
           "street (12 for 12/1)";
  }
  return std::nullopt;
}

}  // namespace

// Only the ASCII space and tab are trimmed here.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A column that is missing from the map counts as empty, just like a blank cell.
bool CellReader::IsEmpty(std::string_view column) const {
  return !Has(column) || TrimBlanks(Cell(column)).empty();
}

// The problem is reported here, so a caller that gets true returns nullopt without logging a
// second message.
bool CellReader::IsDate(std::string_view column) {
  const auto date = record_.dates.find(ColumnNumber(column));
  if (date == record_.dates.end()) return false;
  const bool number = column == "house" || column == "flat" || column == "office";
  const char* retype = column == "phone" ? "the number again (2-34-56 or 23456)"
                       : number          ? "the number again"
                                         : "the text again";
  Problem(column, "the sheet holds a date or time here, shown as " + Quoted(date->second) +
                      ", not what was typed; give the cells the Text format and type " + retype);
  return true;
}

// For example, with a limit of 65536, the cell "70000" grows 7, 70, 700, 7000, 70000, the loop
// stops and the cell is reported as too large. Stopping at the limit keeps a long string of digits
// from overflowing.
std::optional<std::uint32_t> CellReader::Number(std::string_view column, std::uint64_t limit,
                                                const char* allowed) {
  if (IsDate(column)) return std::nullopt;
  const std::string_view cell = WithoutZeroFraction(TrimBlanks(Cell(column)));
  if (cell.empty()) return Problem(column, "is empty; " + std::string(allowed));
  std::uint64_t value = 0;
  for (const char c : cell) {
    if (c < '0' || c > '9') return Problem(column, Quoted(cell) + " is not a number");
    value = value * 10 + static_cast<unsigned>(c - '0');
    if (value >= limit) break;
  }
  if (value >= limit) return Problem(column, Quoted(cell) + " is too large; " + allowed);
  return static_cast<std::uint32_t>(value);
}

// For example, a capacity of 1000 accepts 0 to 999 and rejects 1000, with a message that states
// the range.
std::optional<std::uint16_t> CellReader::Id(std::string_view column, std::size_t capacity) {
  const std::string allowed = "ids go from 0 to " + std::to_string(capacity - 1);
  const auto value = Number(column, capacity, allowed.c_str());
  if (!value) return std::nullopt;
  return static_cast<std::uint16_t>(*value);
}

// Dashes and spaces are skipped. For example, "2-34-56" gives the digits "23456", which is 23456,
// and "01234" gives 1234. The limit of five digits keeps stoul within range.
std::optional<std::uint32_t> CellReader::Phone(std::string_view column) {
  if (IsDate(column)) return std::nullopt;
  const std::string_view cell = WithoutZeroFraction(TrimBlanks(Cell(column)));
  std::string digits;
  for (const char c : cell) {
    if (c >= '0' && c <= '9') {
      digits += c;
    } else if (c != '-' && c != ' ') {
      return Problem(column, Quoted(cell) + " is not a phone number");
    }
  }
  if (digits.empty()) return Problem(column, "is empty; every entry needs its number");
  if (digits.size() > 5) {
    return Problem(column, Quoted(cell) + " has more than five digits; numbers go up to 99999");
  }
  return static_cast<std::uint32_t>(std::stoul(digits));
}

// Text has already upper-cased the cell and written it in Windows-1251, so the look-alike swap and
// the house parse both work on those bytes. The messages quote the raw cell.
std::optional<std::uint16_t> CellReader::House(std::string_view column) {
  auto text = Text(column);
  if (!text) return std::nullopt;
  text = std::string(WithoutZeroFraction(*text));
  // A house word in hex ("#0C35") has Latin digits that are not letters at all.
  if (!text->starts_with('#')) {
    const std::string cyrillic = CyrillicLookAlikes(*text);
    if (cyrillic != *text) {
      Warn(column, Quoted(Cell(column)) + " has Latin letters; read as the Cyrillic " +
                       Quoted(Cp1251ToUtf8(cyrillic)));
      text = cyrillic;
    }
  }
  HouseParse house = ParseHouse(*text);
  if (house.word) return house.word;
  const auto advice = HouseAdvice(*text);
  return Problem(column, Quoted(Cell(column)) + ": " + advice.value_or(house.problem));
}

std::optional<std::uint16_t> CellReader::Flat(std::string_view column) {
  // An empty cell means no flat and gives 0, without an error.
  if (IsEmpty(column)) return std::uint16_t{0};
  const auto value = Number(column, 65536, "flat numbers go from 1 to 65534");
  if (!value) return std::nullopt;
  const auto flat = static_cast<std::uint16_t>(*value);
  // A value that HasFlatNumber rejects is still returned, and only a warning is given.
  if (!HasFlatNumber(flat)) {
    Warn(column, Quoted(TrimBlanks(Cell(column))) +
                     " is never shown; numbers go from 1 to 65534 (leave the cell empty for none)");
  }
  return flat;
}

// The checks run in this order: date, UTF-8, whether Windows-1251 can write it, forbidden bytes,
// length. Only a cell that passes them all is upper-cased and checked for look-alike letters.
std::optional<std::string> CellReader::Text(std::string_view column) {
  if (IsDate(column)) return std::nullopt;
  const std::string_view cell = TrimBlanks(Cell(column));
  if (!IsValidUtf8(cell)) {
    return Problem(column, Quoted(cell) +
                               " holds bytes that are not UTF-8, though the file was read as "
                               "UTF-8; save it as \"CSV UTF-8\" or name its encoding");
  }
  const auto cp1251 = Utf8ToCp1251(cell);
  if (!cp1251) {
    return Problem(column, Quoted(cell) + " holds " + FirstUnwritable(cell) +
                               ", which Windows-1251 cannot write");
  }
  for (const char c : *cp1251) {
    // The separator is tested before the general control-character test, because it would also
    // pass that test, and it needs its own message.
    if (c == kInitialsSeparator) {
      return Problem(column, "holds the byte 0x01, which the database uses to end the surname");
    }
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      return Problem(column, Quoted(cell) + " holds a control character (tab or line break)");
    }
  }
  // The length is counted in Windows-1251, where each character takes one byte.
  if (cp1251->size() > kMaxTextLength) {
    return Problem(column, "is " + std::to_string(cp1251->size()) +
                               " bytes long in Windows-1251, more than " +
                               std::to_string(kMaxTextLength));
  }
  return CyrillicWords(column, Cp1251ToUpper(*cp1251));
}

// A Latin letter inside a Cyrillic word (КOВАЛЁВ with a Latin O), or a word of Latin letters
// that all look Cyrillic beside Cyrillic words (OOO «ВЕКТОР»), looks right and can never be typed
// in the search field: the look-alikes are read as their Cyrillic twins. A "?" inside a word is
// what a spreadsheet writes for a letter its encoding could not hold.
std::string CellReader::CyrillicWords(std::string_view column, std::string text) {
  // This is worked out over the whole cell. An all-Latin word is converted only when the cell also
  // holds Cyrillic, so "OOO" on its own stays Latin.
  const bool anyCyrillic = std::any_of(
      text.begin(), text.end(), [](char c) { return IsCyrillic(static_cast<unsigned char>(c)); });
  bool mixed = false;
  bool lookAlike = false;
  bool question = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    question |= text[i] == '?' && ((i > 0 && IsLetter(text[i - 1])) ||
                                   (i + 1 < text.size() && IsLetter(text[i + 1])));
  }
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start;
    bool cyrillic = false;
    bool latin = false;
    // A word is a run of letters and "?", so a "?" that stands for a lost letter stays inside its
    // word.
    while (end < text.size() && (IsLetter(text[end]) || text[end] == '?')) {
      cyrillic |= IsCyrillic(static_cast<unsigned char>(text[end]));
      latin |= IsLatin(static_cast<unsigned char>(text[end]));
      ++end;
    }
    const std::string_view word = std::string_view(text).substr(start, end - start);
    const std::string cyrillicWord = CyrillicLookAlikes(word);
    const bool allTwins = latin && !cyrillic && anyCyrillic &&
                          std::none_of(cyrillicWord.begin(), cyrillicWord.end(), [](char c) {
                            return IsLatin(static_cast<unsigned char>(c));
                          });
    // A mixed word is converted even if some of its Latin letters have no twin. The warning then
    // says that Latin letters are left.
    if ((cyrillic && latin) || allTwins) {
      text.replace(start, end - start, cyrillicWord);
      mixed |= cyrillic;
      lookAlike |= allTwins;
    }
    // The single character that ended the word is skipped.
    start = end + 1;
  }
  if (mixed || lookAlike) {
    const bool latinLeft = std::any_of(
        text.begin(), text.end(), [](char c) { return IsLatin(static_cast<unsigned char>(c)); });
    Warn(column, Quoted(Cell(column)) +
                     (mixed ? " has Latin letters inside a Cyrillic word"
                            : " has a word in Latin letters that look Cyrillic") +
                     "; read as " + Quoted(Cp1251ToUtf8(text)) +
                     (latinLeft ? ", which still holds Latin letters" : ""));
  }
  if (question) {
    Warn(column, Quoted(Cell(column)) +
                     " has \"?\" inside a word, which is what a spreadsheet saves for a letter "
                     "its encoding cannot hold; type the letter again");
  }
  return text;
}

std::optional<std::string> CellReader::Initials(std::string_view column) {
  auto text = Text(column);
  if (!text) return std::nullopt;
  return CheckedInitials(column, *text);
}

std::optional<std::string> CellReader::CheckedInitials(std::string_view column, std::string text) {
  // For example, "И. П." becomes "ИП" before the check that only letters remain.
  std::erase_if(text, [](char c) { return c == '.' || c == ' '; });
  const auto other = std::find_if(text.begin(), text.end(), [](char c) { return !IsLetter(c); });
  if (other != text.end()) {
    return Problem(column, Quoted(Cell(column)) + " holds " +
                               Quoted(Cp1251ToUtf8(std::string(1, *other))) +
                               ", which is not a letter; initials are letters only");
  }
  // Initials are Cyrillic; "I.P." typed on a Latin keyboard would never be found.
  if (std::any_of(text.begin(), text.end(),
                  [](char c) { return IsLatin(static_cast<unsigned char>(c)); })) {
    const std::string cyrillic = CyrillicLookAlikes(text);
    const bool latinLeft = std::any_of(cyrillic.begin(), cyrillic.end(), [](char c) {
      return IsLatin(static_cast<unsigned char>(c));
    });
    Warn(column, Quoted(Cell(column)) + " gives initials in Latin letters; read as " +
                     Quoted(Cp1251ToUtf8(cyrillic)) +
                     (latinLeft ? ", which still holds Latin letters" : ""));
    text = cyrillic;
  }
  return text;
}

std::optional<std::string> CellReader::FirstLetter(std::string_view column) {
  // An empty cell gives an empty string, not an error.
  if (IsEmpty(column)) return std::string();
  auto text = Text(column);
  if (!text) return std::nullopt;
  const auto initial = NameInitial(*text);
  if (!initial) {
    return Problem(column, Quoted(Cell(column)) +
                               " is not one name; write the name alone (Иван, Анна-Мария) or its "
                               "initial (И.)");
  }
  return initial;
}

void CellReader::Warn(std::string_view column, const std::string& message) {
  diagnostics_.Warning(std::string(file_), record_.line, ColumnNumber(column),
                       std::string(column) + ": " + message);
}

// The return type converts to any optional, so each reader can return this call directly. Once
// cleared, ok_ stays false for the rest of the record.
std::nullopt_t CellReader::Problem(std::string_view column, const std::string& message) {
  diagnostics_.Error(std::string(file_), record_.line, ColumnNumber(column),
                     std::string(column) + ": " + message);
  ok_ = false;
  return std::nullopt;
}

// Columns count from 1. A column that is not mapped, or a row shorter than the column, reads as an
// empty cell.
std::string_view CellReader::Cell(std::string_view column) const {
  const auto it = columns_.find(column);
  if (it == columns_.end()) return {};
  const std::size_t index = it->second - 1;
  return index < record_.fields.size() ? std::string_view(record_.fields[index])
                                       : std::string_view();
}

// 0 stands for a column that is not in the map, and it is the column number that reports then use.
std::size_t CellReader::ColumnNumber(std::string_view column) const {
  const auto it = columns_.find(column);
  return it == columns_.end() ? 0 : it->second;
}

}  // namespace vd::dialumdb
