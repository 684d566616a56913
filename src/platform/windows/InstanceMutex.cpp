/*
 * Tells the first running copy under a name from later ones by a named mutex, and hands the
 * foreground between copies.
 */
#include "platform/InstanceMutex.h"

#include <windows.h>

#include <string>

namespace vd {

InstanceMutex::InstanceMutex(std::string_view name) {
  const std::wstring wide(name.begin(), name.end());
  HANDLE handle = CreateMutexW(nullptr, FALSE, wide.c_str());
  // Read at once: any later call may overwrite it.
  const DWORD error = GetLastError();
  handle_ = handle;
  // True only when the mutex was made here, not opened from another copy.
  first_ = handle != nullptr && error != ERROR_ALREADY_EXISTS;
}

InstanceMutex::~InstanceMutex() {
  if (handle_ != nullptr) CloseHandle(static_cast<HANDLE>(handle_));
}

void LetRunningCopyComeForward() {
  AllowSetForegroundWindow(ASFW_ANY);
}

void TakeForeground(void* window) {
  SetForegroundWindow(static_cast<HWND>(window));
}

}  // namespace vd
