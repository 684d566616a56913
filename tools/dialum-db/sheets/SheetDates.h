// Dates and times in workbooks. A spreadsheet turns what a clerk types as "2-12" into a date and
// keeps only a day number; the number format says so. These tell such a cell from a number and
// show it the way the sheet shows it, for the message that asks for the value to be typed again.
#pragma once

#include <string>
#include <string_view>

namespace vd::dialumdb {

enum class DateKind { None, Date, Time, DateTime };

// The kind of an .xlsx number format: a built-in id (14 to 22, 45 to 47 are dates and times) or a
// format code of its own ("dd.mm.yyyy", "h:mm", "[$-419]d mmm"); quoted texts, escaped characters
// and colours are not tokens.
DateKind DateKindOfBuiltInFormat(unsigned id) noexcept;
DateKind DateKindOfFormatCode(std::string_view code);

// What day 0 is: a workbook counts its days from 1900 (the usual way, with a 29 February 1900
// that never was) or, where it says so (date1904), from 1 January 1904.
enum class DateSystem { From1900, From1904 };

// A day number of the workbook's date system with its fraction of a day, shown as "02.12.2026",
// "14:30" or both; the text itself when it is no number.
std::string ShowSerialDate(std::string_view value, DateKind kind,
                           DateSystem system = DateSystem::From1900);

}  // namespace vd::dialumdb
