/*
 * Sizes the client area to fit the free area with its frame, and centres the framed window there.
 */
#include "app/ScreenFit.h"

#include <algorithm>

namespace vd::app {

WindowPlacement PlaceOnScreen(const QRect& available, QSize wanted, QSize minimum, QMargins frame) {
  // At least 1×1, so a frame as wide as the area still leaves a positive room.
  const QSize room = available.marginsRemoved(frame).size().expandedTo(QSize(1, 1));
  WindowPlacement place;
  place.minimum = minimum.boundedTo(room);
  const QSize size = wanted.boundedTo(room).expandedTo(place.minimum);
  const QSize outer = size.grownBy(frame);
  // Centres the framed size, e.g. a 1000-wide area and an 800-wide outer size give x + 100.
  const QPoint corner(available.x() + (available.width() - outer.width()) / 2,
                      available.y() + (available.height() - outer.height()) / 2);
  place.geometry = QRect(corner + QPoint(frame.left(), frame.top()), size);
  return place;
}

}  // namespace vd::app
