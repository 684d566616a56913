// Text size: every size of the designed layout grows in proportion with the text.
#pragma once

#include <QFont>

namespace vd::app {

inline int ScaledPixels(int px, int percent) {
  return (px * percent + 50) / 100;
}

// base at percent of its size, whether it was given in pixels or in points.
inline QFont ScaledFont(QFont base, int percent) {
  if (base.pixelSize() > 0) {
    base.setPixelSize(ScaledPixels(base.pixelSize(), percent));
  } else {
    base.setPointSizeF(base.pointSizeF() * percent / 100.0);
  }
  return base;
}

}  // namespace vd::app
