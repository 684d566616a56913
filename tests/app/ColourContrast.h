// The contrast of two colours as readability guidelines define it, computed here on its own so
// that the window tests do not check the program's palette with the program's own arithmetic.
#pragma once

#include <QRgb>
#include <algorithm>
#include <cmath>

namespace vd::app::test {

inline double Luminance(QRgb c) {
  const auto channel = [](int v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

inline double Contrast(QRgb a, QRgb b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace vd::app::test
