#include "archive/EntryPaths.h"

#include "common/Cp1251.h"

namespace vd {
namespace {

constexpr std::size_t kDisplayWidth = 50;
constexpr std::string_view kEllipsis = "...";

bool IsSeparator(char c) noexcept {
  return c == '\\' || c == '/';
}

bool IsDriveLetter(std::string_view component) noexcept {
  if (component.size() < 2 || component[1] != ':') return false;
  const char c = component[0];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::string DisplayName(std::string_view name, ConsoleEncoding console) {
  std::string shown;
  if (name.size() <= kDisplayWidth) {
    shown.assign(name);
    shown.append(kDisplayWidth - name.size(), ' ');
  } else {
    shown.assign(kEllipsis);
    shown.append(name.substr(name.size() - (kDisplayWidth - kEllipsis.size())));
  }
  if (console == ConsoleEncoding::Utf8) return Cp1251ToUtf8(shown);
  for (char& c : shown) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0xC0 && b <= 0xEF)
      c = static_cast<char>(b - 0x40);
    else if (b >= 0xF0)
      c = static_cast<char>(b - 0x10);
  }
  return shown;
}

std::optional<std::vector<std::string>> EntryPathComponents(std::string_view name, bool keepPaths) {
  if (!keepPaths) {
    std::size_t cut = name.size();
    while (cut > 0 && !IsSeparator(name[cut - 1])) --cut;
    name.remove_prefix(cut);
  }
  if (!name.empty() && IsSeparator(name.front())) return std::nullopt;
  std::vector<std::string> components;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    const std::string_view part = name.substr(start, end - start);
    if (part == "..") return std::nullopt;
    if (components.empty() && IsDriveLetter(part)) return std::nullopt;
    if (!part.empty() && part != ".") components.emplace_back(part);
    start = end + 1;
  }
  return components;
}

}  // namespace vd
