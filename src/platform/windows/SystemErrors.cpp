#include "platform/SystemErrors.h"

#include <windows.h>

#include <string>

namespace vd {
namespace {

std::string ToUtf8(const wchar_t* text, int length) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string result(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, result.data(), size, nullptr, nullptr);
  return result;
}

class WindowsErrorCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "windows"; }

  std::string message(int code) const override {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string result = length == 0 ? std::string() : ToUtf8(text, static_cast<int>(length));
    LocalFree(text);
    // The system ends its sentences with a full stop and a line break; the message around them
    // goes on after a colon.
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r' ||
                               result.back() == ' ' || result.back() == '.')) {
      result.pop_back();
    }
    if (result.empty()) return "system error " + std::to_string(code);
    return result;
  }

  // The runtime knows which Windows codes mean which portable condition (access denied,
  // no such file, disk full...).
  std::error_condition default_error_condition(int code) const noexcept override {
    return std::system_category().default_error_condition(code);
  }
};

}  // namespace

const std::error_category& SystemErrorCategory() noexcept {
  static const WindowsErrorCategory category;
  return category;
}

}  // namespace vd
