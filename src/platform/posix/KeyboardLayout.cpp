#include "platform/KeyboardLayout.h"

namespace vd {

// No layout belongs to a process here.
bool ActivateRussianKeyboardLayout() {
  return false;
}

}  // namespace vd
