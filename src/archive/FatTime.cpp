/*
 * Converts MS-DOS packed date and time fields to and from seconds since 1970 by counting days on
 * the proleptic Gregorian calendar. FatToSeconds unpacks the bit fields, rejects impossible dates
 * and times, then adds whole days to the time of day. SecondsToFat first clamps to the range the
 * fields can hold, then splits into days and seconds and packs them.
 */
#include "archive/FatTime.h"

namespace vd {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back (the usual era arithmetic).
constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) noexcept {
  // January and February count as the last months of the previous year, so a leap day always falls
  // at the end of the shifted year.
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

constexpr Civil CivilFromDays(std::int64_t z) noexcept {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

constexpr unsigned DaysInMonth(std::int64_t year, unsigned month) noexcept {
  constexpr unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int64_t kFirstYear = 1980;
// Seven year bits hold offsets 0 to 127 from 1980.
constexpr std::int64_t kLastYear = kFirstYear + 127;

}  // namespace

std::optional<std::int64_t> FatToSeconds(FatStamp stamp) noexcept {
  // The date packs the year offset in bits 9 to 15, the month in bits 5 to 8 and the day in bits 0
  // to 4; for example, date 0x0021 is 1980-01-01. The time holds hours, minutes and halved seconds
  // in the same way.
  const std::int64_t year = kFirstYear + (stamp.date >> 9);
  const unsigned month = (stamp.date >> 5) & 0x0F;
  const unsigned day = stamp.date & 0x1F;
  const unsigned hour = stamp.time >> 11;
  const unsigned minute = (stamp.time >> 5) & 0x3F;
  const unsigned second = (stamp.time & 0x1F) * 2;
  // DaysInMonth rejects 31 April and 29 February of a common year; 2000 counts as leap through the
  // 400 rule. A seconds field of 30 gives 60 and is refused below.
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
  if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
  return DaysFromCivil(year, month, day) * kSecondsPerDay + hour * 3600 + minute * 60 + second;
}

FatStamp SecondsToFat(std::int64_t seconds) noexcept {
  const std::int64_t first = DaysFromCivil(kFirstYear, 1, 1) * kSecondsPerDay;
  const std::int64_t last = DaysFromCivil(kLastYear, 12, 31) * kSecondsPerDay + kSecondsPerDay - 1;
  // Clamping makes the day count non-negative, so plain division and remainder need no floor
  // correction.
  if (seconds < first) seconds = first;
  if (seconds > last) seconds = last;
  const std::int64_t days = seconds / kSecondsPerDay;  // non-negative from here on
  const std::int64_t inDay = seconds % kSecondsPerDay;
  const Civil civil = CivilFromDays(days);
  FatStamp stamp;
  stamp.date =
      static_cast<std::uint16_t>((civil.year - kFirstYear) << 9 | civil.month << 5 | civil.day);
  stamp.time =
      static_cast<std::uint16_t>((inDay / 3600) << 11 | (inDay / 60 % 60) << 5 | (inDay % 60) / 2);
  return stamp;
}

}  // namespace vd
