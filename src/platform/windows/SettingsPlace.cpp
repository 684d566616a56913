/*
 * Places the user's settings under a key in the current user's registry hive.
 */
#include "platform/SettingsPlace.h"

namespace vd {

SettingsPlace UserSettingsPlace() {
  return {true, "HKEY_CURRENT_USER\\Software\\VarnelDialum", true};
}

}  // namespace vd
