/*
 * Loads the keyboard layout with this identifier and makes it the whole process's own.
 */
#include "platform/KeyboardLayout.h"

#include <windows.h>

namespace vd {

bool ActivateRussianKeyboardLayout() {
  HKL layout = LoadKeyboardLayoutW(L"00000419", KLF_ACTIVATE);
  return layout != nullptr && ActivateKeyboardLayout(layout, KLF_SETFORPROCESS) != nullptr;
}

}  // namespace vd
