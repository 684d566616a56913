/*
 * Turns a stored Windows-1251 name into a fixed-width console text or into path components that
 * stay below the destination. DisplayName pads or cuts by bytes, one per character, before
 * converting. EntryPathComponents splits on either separator and drops empty and "." parts. It
 * refuses the whole name on anything that could escape the destination or, under Windows rules,
 * that Windows would read as something else.
 */
#include "archive/EntryPaths.h"

#include "common/Cp1251.h"
#include "common/TerminalText.h"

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

char AsciiUpper(char c) noexcept {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9 name devices, also with an extension ("nul.txt").
bool IsReservedDeviceName(std::string_view component) noexcept {
  // Only the text before the first dot counts, with trailing blanks dropped, so "con .txt" and
  // "COM1.log" are devices too.
  std::string_view stem = component.substr(0, component.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  std::string upper;
  for (const char c : stem) upper += AsciiUpper(c);
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") return true;
  // Only a single digit 1..9 makes a device; "COM0" and "COM10" are ordinary names.
  return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
         upper[3] >= '1' && upper[3] <= '9';
}

// Control characters and these cannot be in a Windows name at all ('?' and '*' are wildcards
// there): such an entry is skipped like any other unsafe name instead of failing the run.
constexpr std::string_view kNotInWindowsNames = "<>\"|?*";

bool HasCharacterWindowsRefuses(std::string_view component) noexcept {
  for (const char c : component) {
    if (static_cast<unsigned char>(c) < 0x20 ||
        kNotInWindowsNames.find(c) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

bool UnsafeOnWindows(std::string_view component) noexcept {
  if (component.empty()) return false;
  return component.back() == ' ' || component.back() == '.' ||
         component.find(':') != std::string_view::npos || IsReservedDeviceName(component) ||
         HasCharacterWindowsRefuses(component);
}

}  // namespace

std::string DisplayName(std::string_view name, ConsoleEncoding console) {
  std::string shown;
  if (name.size() <= kDisplayWidth) {
    shown.assign(name);
    shown.append(kDisplayWidth - name.size(), ' ');
  } else {
    shown.assign(kEllipsis);
    // Keeps the last 47 bytes, so with the ellipsis the text is exactly 50 wide.
    shown.append(name.substr(name.size() - (kDisplayWidth - kEllipsis.size())));
  }
  if (console == ConsoleEncoding::Utf8) return EscapeForTerminal(Cp1251ToUtf8(shown));
  std::string converted;
  for (const char c : shown) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      converted += EscapeForTerminal(std::string_view(&c, 1));
    } else if (b >= 0xC0 && b <= 0xEF) {
      converted += static_cast<char>(b - 0x40);
    } else if (b >= 0xF0) {
      converted += static_cast<char>(b - 0x10);
    } else {
      converted += c;
    }
  }
  return converted;
}

std::optional<std::vector<std::string>> EntryPathComponents(std::string_view name, bool keepPaths,
                                                            NameRules rules) {
  if (!keepPaths) {
    // Only the text after the last separator remains: "a\b\c.txt" gives "c.txt", and "a\" gives an
    // empty name and no components.
    std::size_t cut = name.size();
    while (cut > 0 && !IsSeparator(name[cut - 1])) --cut;
    name.remove_prefix(cut);
  }
  if (!name.empty() && IsSeparator(name.front())) return std::nullopt;
  std::vector<std::string> components;
  std::size_t start = 0;
  // The <= also visits the part after a trailing separator; that part is empty and skipped. An
  // empty name yields an empty list.
  while (start <= name.size()) {
    std::size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    const std::string_view part = name.substr(start, end - start);
    if (part == "..") return std::nullopt;
    // Tested on the first kept component, so "./C:x" is refused as well.
    if (components.empty() && IsDriveLetter(part)) return std::nullopt;
    if (part.empty() || part == ".") {
      start = end + 1;
      continue;
    }
    if (rules == NameRules::Windows && UnsafeOnWindows(part)) return std::nullopt;
    components.emplace_back(part);
    start = end + 1;
  }
  return components;
}

}  // namespace vd
