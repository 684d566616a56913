#include "platform/Terminal.h"

#include <io.h>
#include <windows.h>

namespace vd {

bool IsTerminal(std::FILE* stream) {
  // The C runtime calls the NUL device a terminal too; only a console counts.
  const auto console = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  return console != INVALID_HANDLE_VALUE && GetConsoleMode(console, &mode) != 0;
}

std::optional<std::size_t> TerminalColumns(std::FILE* stream) {
  const auto console = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (console == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(console, &info)) {
    return std::nullopt;
  }
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  if (columns <= 0) return std::nullopt;
  return static_cast<std::size_t>(columns);
}

// Only a console counts as a terminal here, and only the newer consoles obey sequences, when asked;
// blanks erase on every one.
bool TerminalErasesBySequence(std::FILE*) {
  return false;
}

}  // namespace vd
