// The blanks of a cell as a reader sees them: a non-breaking space, a line break or a thin space
// typed into a spreadsheet looks like a blank, so every one of them is a blank here, and
// characters that show nothing at all are named in messages rather than quoted invisibly.
#pragma once

#include <string>
#include <string_view>

namespace vd::dialumdb {

// True for every character Unicode counts as white space (tab, line breaks, U+00A0, U+2000 to
// U+200A, U+202F, U+3000 and the rest).
bool IsUnicodeBlank(char32_t c) noexcept;

// The text with each run of blanks made one space and the blanks at both ends removed. Bytes that
// are not UTF-8 are kept as they are, for the reader to report.
std::string CollapseBlanks(std::string_view utf8);

// The text with every character that shows nothing or shows as a plain blank (U+00A0, U+200B, a
// soft hyphen, a byte-order mark...) written as "<U+00A0>", so a message can name it. Tabs and
// line breaks stay: the message printer escapes them (\t, \n).
std::string ShowInvisible(std::string_view utf8);

}  // namespace vd::dialumdb
