#include "platform/PathText.h"

#include "common/TerminalText.h"

namespace vd {

// The standard library reads char8_t text as UTF-8 on every system, which plain char text is not.
std::filesystem::path PathFromUtf8(std::string_view utf8) {
  const std::u8string_view text(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size());
  return std::filesystem::path(text);
}

std::string PathToUtf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

std::string PathForTerminal(const std::filesystem::path& path) {
  return EscapeForTerminal(PathToUtf8(path));
}

}  // namespace vd
