// Windows: the running copy of the window is marked by a named mutex of the user's session, which
// the system removes with the last handle, so a copy that was killed leaves nothing behind.
#pragma once

#include <string_view>

namespace vd {

class InstanceMutex {
 public:
  // Creates the mutex `name` (ASCII), not owned by any thread, or opens it when it exists.
  explicit InstanceMutex(std::string_view name);
  ~InstanceMutex();
  InstanceMutex(const InstanceMutex&) = delete;
  InstanceMutex& operator=(const InstanceMutex&) = delete;

  // True when this object created the mutex: no other copy holds it. False when another copy
  // holds it or no mutex could be made.
  bool first() const { return first_; }

 private:
  void* handle_ = nullptr;
  bool first_ = false;
};

// Called by a later start before it asks the running copy to come forward: the system lets only
// the program the user just started put a window in front, so this one hands that right on.
void LetRunningCopyComeForward();

// The running copy's side: its window (an HWND) comes in front with the keyboard, which the
// toolkit's own activation only asks for by flashing the task bar button.
void TakeForeground(void* window);

}  // namespace vd
