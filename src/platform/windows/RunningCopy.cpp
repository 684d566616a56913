#include "platform/RunningCopy.h"

#include <windows.h>

#include <string>
#include <vector>

#include "platform/windows/WideText.h"

namespace vd {
namespace {

// The variable's text, empty when it is not set.
std::string Variable(const wchar_t* name) {
  const DWORD needed = GetEnvironmentVariableW(name, nullptr, 0);
  if (needed == 0) return {};
  std::vector<wchar_t> buffer(needed);
  const DWORD length = GetEnvironmentVariableW(name, buffer.data(), needed);
  if (length == 0 || length >= needed) return {};
  return windows::Utf8FromWide(std::wstring_view(buffer.data(), length));
}

bool UnderWine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

}  // namespace

SystemInstanceMark::SystemInstanceMark(std::string_view name) {
  const std::wstring wide(name.begin(), name.end());
  HANDLE handle = CreateMutexW(nullptr, FALSE, wide.c_str());
  // Read at once: any later call may overwrite it.
  const DWORD error = GetLastError();
  handle_ = handle;
  // A mark that cannot be made at all is, as a rule, one made by a copy of higher rights (denied
  // to us): that copy runs.
  state_ = handle != nullptr && error != ERROR_ALREADY_EXISTS ? State::Mine : State::HeldElsewhere;
}

SystemInstanceMark::~SystemInstanceMark() {
  if (handle_ != nullptr) CloseHandle(static_cast<HANDLE>(handle_));
}

std::string MachineWideChannelName(std::string_view base, std::string_view tag) {
  std::string name(base);
  name += '-' + Variable(L"USERDOMAIN") + '-' + Variable(L"USERNAME");
  if (!tag.empty()) (name += '-') += tag;
  return name;
}

void LetRunningCopyComeForward() {
  AllowSetForegroundWindow(ASFW_ANY);
}

void TakeForeground(void* window) {
  const HWND handle = static_cast<HWND>(window);
  SetForegroundWindow(handle);
  // Wine leaves the keyboard of its windows to the X window manager and asks it for nothing when
  // a window comes to the front: the window is raised, and the keyboard stays with the program
  // that had it. Window managers give the keyboard to a window that comes back from the
  // task bar, so under Wine the window goes there and back.
  if (UnderWine() && !IsIconic(handle)) {
    ShowWindow(handle, SW_MINIMIZE);
    ShowWindow(handle, SW_RESTORE);
  }
}

}  // namespace vd
