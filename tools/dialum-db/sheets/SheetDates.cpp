#include "sheets/SheetDates.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vd::dialumdb {
namespace {

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

DateKind Combine(bool date, bool time) {
  if (date && time) return DateKind::DateTime;
  if (date) return DateKind::Date;
  return time ? DateKind::Time : DateKind::None;
}

// Day, month and year of a count of days since 1 March of year 0 in the proleptic Gregorian
// calendar, by whole 400-year eras.
struct Civil {
  long long year;
  unsigned month;
  unsigned day;
};
Civil CivilFromDays(long long days) {
  days += 719468;  // from 1970-01-01 to 0000-03-01
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
  const unsigned yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
  const unsigned day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  const unsigned month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  return {static_cast<long long>(yearOfEra) + era * 400 + (month <= 2), month, day};
}

std::string ShowDay(long long serial, DateSystem system) {
  char text[32];
  long long sinceEpoch = serial - 24107;  // 1904: day 0 is 1 January 1904
  if (system == DateSystem::From1900) {
    // The 1900 system counts a 29 February 1900 that never was: day 60.
    if (serial == 60) return "29.02.1900";
    // Day 1 is 1 January 1900; from day 61 on, the phantom day is skipped.
    sinceEpoch = serial - (serial < 60 ? 25568 : 25569);
  }
  const Civil civil = CivilFromDays(sinceEpoch);
  std::snprintf(text, sizeof text, "%02u.%02u.%04lld", civil.day, civil.month, civil.year);
  return text;
}

std::string ShowTime(double fraction) {
  const auto seconds = static_cast<long>(std::lround(fraction * 86400.0)) % 86400;
  char text[16];
  if (seconds % 60 != 0) {
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
  } else {
    std::snprintf(text, sizeof text, "%02ld:%02ld", seconds / 3600, seconds / 60 % 60);
  }
  return text;
}

}  // namespace

DateKind DateKindOfBuiltInFormat(unsigned id) noexcept {
  if (id >= 14 && id <= 17) return DateKind::Date;
  if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47)) return DateKind::Time;
  return id == 22 ? DateKind::DateTime : DateKind::None;
}

DateKind DateKindOfFormatCode(std::string_view code) {
  bool date = false;
  bool time = false;
  bool month = false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = Lower(code[i]);
    if (c == '"') {
      const std::size_t close = code.find('"', i + 1);
      if (close == std::string_view::npos) break;
      i = close;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;  // the next character is shown as it is, or is a width
    } else if (c == '[') {
      const std::size_t close = code.find(']', i + 1);
      if (close == std::string_view::npos) break;
      // [h], [mm], [ss]: elapsed time; anything else (a colour, a locale, a condition) is not.
      const std::string_view inside = code.substr(i + 1, close - i - 1);
      if (!inside.empty() && inside.find_first_not_of("hHmMsS") == std::string_view::npos) {
        time = true;
      }
      i = close;
    } else if (c == 'y' || c == 'd') {
      date = true;
    } else if (c == 'h' || c == 's') {
      time = true;
    } else if (c == 'm') {
      month = true;
    } else if (code.substr(i, 5) == "AM/PM" || code.substr(i, 3) == "A/P") {
      time = true;
    }
  }
  // "m" is a month beside days and years, a minute beside hours and seconds.
  if (month && !time) date = true;
  return Combine(date, time);
}

std::string ShowSerialDate(std::string_view value, DateKind kind, DateSystem system) {
  const std::string text(value);
  char* end = nullptr;
  const double number = std::strtod(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(number) || number < 0 ||
      number > 2958465.0) {  // 31 December 9999
    return text;
  }
  const double day = std::floor(number);
  const std::string shownDay = ShowDay(static_cast<long long>(day), system);
  const std::string shownTime = ShowTime(number - day);
  switch (kind) {
    case DateKind::Time:
      return shownTime;
    case DateKind::DateTime:
      return shownDay + " " + shownTime;
    case DateKind::Date:
    case DateKind::None:
      break;
  }
  return shownDay;
}

}  // namespace vd::dialumdb
