/*
 * Converts between house cells and 16-bit house words. ParseHouse trims the text and accepts "#"
 * with four hex digits as a raw word. Otherwise it strips an optional kind word, reads a decimal
 * number from 1 to 255 and, for numbered houses only, takes one optional letter as the kind;
 * MakeHouseWord then joins number and kind. HouseToText reverses this and writes any kind it
 * cannot spell in the "#" hex form, which ParseHouse reads back. Failures come back as English
 * text in HouseParse, with no word.
 */
#include "tables/HouseText.h"

#include <cstdio>

#include "directory/DirectoryTables.h"

namespace vd::dialumdb {
namespace {

// Windows-1251 upper case.
constexpr std::string_view kHostel = "\xCE\xC1\xD9";            // ОБЩ
constexpr std::string_view kModular = "\xCC\xCE\xC4";           // МОД
constexpr std::string_view kRoadside = "\xC4\xCE\xD0\xC6\xCD";  // ДОРЖН
constexpr char kNumbered = '\xC4';                              // Д

constexpr std::string_view kForms =
    "write a number from 1 to 255 with an optional letter (12, 12\xD0\x90), "
    "\xD0\x9E\xD0\x91\xD0\xA9. N, \xD0\x9C\xD0\x9E\xD0\x94. N or \xD0\x94\xD0\x9E\xD0\xA0\xD0\x96"
    "\xD0\x9D.";  // UTF-8: 12А, ОБЩ., МОД., ДОРЖН.

// Capital letters that may follow a house number.
bool IsHouseLetter(std::uint8_t c) {
  // Latin capitals are accepted as well. Whatever letter is accepted is stored by its byte value
  // as the house kind.
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= 0xC0 && c <= 0xDF) return true;  // А..Я
  switch (c) {
    case 0xA8:  // Ё
    case 0xA1:  // Ў
    case 0xB2:  // І
    case 0xAA:  // Є
    case 0xAF:  // Ї
    case 0xA5:  // Ґ
      return true;
    default:
      return false;
  }
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Matches a prefix, not a whole word. On a match it removes the word, at most one full stop after
// it, and the spaces around it.
bool ConsumeWord(std::string_view& s, std::string_view word) {
  if (s.substr(0, word.size()) != word) return false;
  s.remove_prefix(word.size());
  if (!s.empty() && s.front() == '.') s.remove_prefix(1);
  s = Trim(s);
  return true;
}

HouseParse Problem(std::string problem) {
  return {std::nullopt, std::move(problem)};
}

// Exactly four upper-case hex digits: "0CC0" gives 0x0CC0, while "0cc0" and "CC0" are refused.
std::optional<std::uint16_t> ParseHexWord(std::string_view s) {
  if (s.size() != 4) return std::nullopt;
  unsigned value = 0;
  for (const char c : s) {
    value <<= 4;
    if (c >= '0' && c <= '9') {
      value |= static_cast<unsigned>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      value |= static_cast<unsigned>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
  }
  return static_cast<std::uint16_t>(value);
}

}  // namespace

HouseParse ParseHouse(std::string_view text) {
  std::string_view s = Trim(text);
  // An empty or all-space cell is word 0, no house.
  if (s.empty()) return {std::uint16_t{0}, {}};
  if (s.front() == '#') {
    if (const auto word = ParseHexWord(s.substr(1))) return {word, {}};
    return Problem("a raw house word is # and four hex digits, e.g. #0CC0");
  }

  // With no kind word the house is numbered and needs a number; only the roadside kind may go
  // without one.
  std::uint8_t kind = kHouseNumbered;
  bool numberRequired = true;
  if (ConsumeWord(s, kHostel)) {
    kind = kHouseHostel;
  } else if (ConsumeWord(s, kModular)) {
    kind = kHouseModular;
  } else if (ConsumeWord(s, kRoadside)) {
    kind = kHouseRoadside;
    numberRequired = false;
  } else if (s.size() > 1 && s.front() == kNumbered &&
             (s[1] == '.' || s[1] == ' ' || (s[1] >= '0' && s[1] <= '9'))) {
    ConsumeWord(s, std::string_view(&kNumbered, 1));
  }

  unsigned number = 0;
  std::size_t digits = 0;
  // Leading zeros are allowed ("007" reads as 7). The check fails as soon as the running value
  // passes 255, so "256" stops at its third digit.
  while (digits < s.size() && s[digits] >= '0' && s[digits] <= '9') {
    number = number * 10 + static_cast<unsigned>(s[digits] - '0');
    if (number > 255) return Problem("house numbers go up to 255");
    ++digits;
  }
  // A missing number is accepted only for a roadside house with nothing after it, which leaves
  // number 0.
  if (digits == 0 && (numberRequired || !s.empty())) return Problem(std::string(kForms));
  s.remove_prefix(digits);
  s = Trim(s);

  // Only numbered houses take a letter, with an optional hyphen: "12-А" and "12 А" both work,
  // while a hostel followed by "3А" fails.
  if (kind == kHouseNumbered && !s.empty()) {
    if (s.front() == '-') s = Trim(s.substr(1));
    if (s.size() != 1 || !IsHouseLetter(static_cast<std::uint8_t>(s.front()))) {
      return Problem(std::string(kForms));
    }
    kind = static_cast<std::uint8_t>(s.front());
    s.remove_prefix(1);
  }
  if (!s.empty()) return Problem(std::string(kForms));
  if (kind == kHouseNumbered && number == 0) {
    return Problem("house 0 would read as no house; leave the cell empty for none");
  }
  return {MakeHouseWord(static_cast<std::uint8_t>(number), kind), {}};
}

std::string HouseToText(std::uint16_t word) {
  // Word 0 gives an empty cell, the same one ParseHouse reads as word 0.
  if (word == 0) return {};
  const std::string number = std::to_string(HouseNumber(word));
  const std::uint8_t kind = HouseKind(word);
  switch (kind) {
    case kHouseNumbered:
      return number;
    case kHouseHostel:
      return std::string(kHostel) + ". " + number;
    case kHouseModular:
      return std::string(kModular) + ". " + number;
    case kHouseRoadside:
      // Number 0 prints no number, matching the roadside parse that allows none.
      return HouseNumber(word) == 0 ? std::string(kRoadside) + "."
                                    : std::string(kRoadside) + ". " + number;
    default:
      break;
  }
  if (IsHouseLetter(kind)) return number + static_cast<char>(kind);
  char raw[8];
  // Any other kind prints as "#" and four upper-case hex digits. The 8-byte buffer holds these
  // five characters and the terminator.
  std::snprintf(raw, sizeof raw, "#%04X", static_cast<unsigned>(word));
  return raw;
}

}  // namespace vd::dialumdb
