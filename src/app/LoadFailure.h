// The box that tells why the directory could not be loaded.
#pragma once

#include "common/UserFacingError.h"

namespace vd::app {

// Shows a failure of the load the way the user must see it: no owner window, the failure's own
// caption and icon, on top of everything when it asks to be.
void ShowLoadFailure(const UserFacingError& error);

}  // namespace vd::app
