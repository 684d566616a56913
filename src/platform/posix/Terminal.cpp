/*
 * Answers terminal questions about a stdio stream through its descriptor.
 */
#include "platform/Terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace vd {

bool IsTerminal(std::FILE* stream) {
  return ::isatty(::fileno(stream)) == 1;
}

std::optional<std::size_t> TerminalColumns(std::FILE* stream) {
  winsize size{};
  // A width of zero counts as unknown, like a failed query.
  if (::ioctl(::fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return std::nullopt;
}

bool TerminalErasesBySequence(std::FILE*) {
  return true;
}

}  // namespace vd
