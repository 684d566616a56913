// In a group of radio buttons the keyboard lands on the chosen one: Tab into the group and the
// showing of its page give it the focus, so that an arrow key moves from the choice in use
// instead of changing it by accident.
#pragma once

class QButtonGroup;

namespace vd::app {

// Tab or Shift+Tab that lands on another button of `group` goes on to its checked button.
void KeepTabOnCheckedButton(QButtonGroup* group);

// Gives the checked button of `group` the focus; false when none is checked.
bool FocusCheckedButton(QButtonGroup* group);

}  // namespace vd::app
