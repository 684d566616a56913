/*
 * Gives the user's settings place from fixed values, its name included.
 */
#include "platform/SettingsPlace.h"

namespace vd {

SettingsPlace UserSettingsPlace() {
  return {false, "VarnelDialum", false};
}

}  // namespace vd
