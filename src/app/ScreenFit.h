// Where the window starts: centred on the screen's free area and wholly on it, its frame included.
// A screen smaller than the window shrinks the window; one smaller than the window's minimum
// lowers the minimum, since a window that cannot be seen whole cannot be used.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

namespace vd::app {

struct WindowPlacement {
  QRect geometry;  // the client area
  QSize minimum;
};

// available: the screen's free area; wanted and minimum: client sizes; frame: what the window
// system draws around the client (nothing for a window that draws its own frame).
WindowPlacement PlaceOnScreen(const QRect& available, QSize wanted, QSize minimum,
                              QMargins frame = {});

}  // namespace vd::app
