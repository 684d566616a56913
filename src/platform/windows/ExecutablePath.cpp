#include "platform/ExecutablePath.h"

#include <windows.h>

#include <string>
#include <vector>

namespace vd {

std::filesystem::path RunningExecutablePath() {
  // Long paths do not fit MAX_PATH, so grow the buffer until the name is not cut.
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) return std::filesystem::path(std::wstring(buffer.data(), n));
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace vd
