#include "platform/SystemErrors.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/windows/WideText.h"

namespace vd {
namespace {

// What a Windows code means in portable terms (a full disk, a missing file, access denied...): the
// runtime's own table, the one mapping every layer goes by (a full disk ends an extraction, a
// missing file is the reason an archive is looked for under a second name, the window names the
// reason in Russian). The error itself keeps the Windows code and the system's text.
std::error_condition ConditionOf(int code) noexcept {
  return std::system_category().default_error_condition(code);
}

// The system's text for `code` in `language` (0: the user's), without the full stop and line break
// it ends with: the message around it goes on after a colon.
std::wstring TextOf(DWORD code, DWORD language) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, language, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring result =
      length == 0 || text == nullptr ? std::wstring() : std::wstring(text, length);
  LocalFree(text);
  while (!result.empty() && (result.back() == L'\n' || result.back() == L'\r' ||
                             result.back() == L' ' || result.back() == L'.')) {
    result.pop_back();
  }
  return result;
}

class WindowsErrorCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "windows"; }

  std::string message(int code) const override {
    const std::string text = windows::Utf8FromWide(TextOf(static_cast<DWORD>(code), 0));
    if (text.empty()) return "system error " + std::to_string(code);
    return text;
  }

  std::error_condition default_error_condition(int code) const noexcept override {
    return ConditionOf(code);
  }
};

bool IsWindowsCode(const std::error_code& error) noexcept {
  return error.category() == SystemErrorCategory() || error.category() == std::system_category();
}

}  // namespace

const std::error_category& SystemErrorCategory() noexcept {
  static const WindowsErrorCategory category;
  return category;
}

std::error_code LastSystemError() noexcept {
  return SystemError(static_cast<int>(GetLastError()));
}

std::error_condition PortableCondition(const std::error_code& error) noexcept {
  if (IsWindowsCode(error)) return ConditionOf(error.value());
  return error.default_error_condition();
}

std::string SystemTextInRussian(const std::error_code& error) {
  if (!IsWindowsCode(error)) return {};
  const std::wstring text =
      TextOf(static_cast<DWORD>(error.value()), MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT));
  // Some systems answer in another language when they have no Russian texts; the caller's own
  // words then stand in.
  const bool russian = std::any_of(text.begin(), text.end(),
                                   [](wchar_t c) { return c >= L'\x0400' && c <= L'\x04FF'; });
  return russian ? windows::Utf8FromWide(text) : std::string();
}

bool MessageIsUtf8(const std::error_code& error) noexcept {
  return error.category() == SystemErrorCategory();
}

}  // namespace vd
