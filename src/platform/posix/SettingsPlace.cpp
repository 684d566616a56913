#include "platform/SettingsPlace.h"

namespace vd {

SettingsPlace UserSettingsPlace() {
  return {false, "VarnelDialum"};
}

}  // namespace vd
