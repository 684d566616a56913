// The search fields take Russian letters; where the system keeps a keyboard layout per program,
// the program switches its own layout to Russian.
#pragma once

namespace vd {

// False where the system has no such layout for a program (the fields then translate the keys
// themselves) or where switching failed.
bool ActivateRussianKeyboardLayout();

}  // namespace vd
