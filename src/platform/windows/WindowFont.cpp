#include "platform/WindowFont.h"

namespace vd {

// Tahoma is TrueType, on every Windows since 2000, and draws to the sizes of the bitmap face the
// layout was designed with; in points, so that the display's scaling scales it. The search fields'
// Arial is on every Windows, but not on every system that runs Windows programs (Wine has none):
// there the fields take the window's face instead of a serif one.
WindowFont SystemWindowFont() {
  return {"Tahoma", 8, true, {{"Arial", {"Tahoma"}}}};
}

}  // namespace vd
