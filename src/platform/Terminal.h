// Whether a standard stream is a person's terminal, and how wide it is: progress lines are drawn
// only there, and cut to fit.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>

namespace vd {

bool IsTerminal(std::FILE* stream);

// nullopt when the stream is no terminal or the system will not say.
std::optional<std::size_t> TerminalColumns(std::FILE* stream);

// Whether the terminal obeys the sequence that erases to the end of a line; where it may not (a
// Windows console shows it as text), a line is drawn over with blanks instead.
bool TerminalErasesBySequence(std::FILE* stream);

}  // namespace vd
