#include "app/ReadablePalette.h"

#include <algorithm>
#include <cmath>

namespace vd::app {

namespace {

// A little above the threshold, so that rounding in a later step cannot drop below it.
constexpr double kTarget = kReadableContrast + 0.1;

double Luminance(const QColor& c) {
  const auto channel = [](double v) {
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// Moves `moving` away from `fixed` (towards black on a light colour, white on a dark one) until
// the two are readable together.
QColor Readable(QColor moving, const QColor& fixed) {
  const QColor end = Luminance(fixed) > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
  const QColor start = moving;
  for (int step = 1; step <= 20 && ContrastRatio(moving, fixed) < kTarget; ++step) {
    const double t = step / 20.0;
    moving.setRgbF(static_cast<float>(start.redF() + (end.redF() - start.redF()) * t),
                   static_cast<float>(start.greenF() + (end.greenF() - start.greenF()) * t),
                   static_cast<float>(start.blueF() + (end.blueF() - start.blueF()) * t));
  }
  return moving;
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette ReadablePalette(QPalette palette) {
  using R = QPalette::ColorRole;
  const std::pair<R, R> texts[] = {{R::Text, R::Base},
                                   {R::WindowText, R::Window},
                                   {R::ButtonText, R::Button},
                                   {R::ToolTipText, R::ToolTipBase}};
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    for (const auto& [text, back] : texts) {
      const QColor readable = Readable(palette.color(group, text), palette.color(group, back));
      palette.setColor(group, text, readable);
    }
    palette.setColor(
        group, R::Highlight,
        Readable(palette.color(group, R::Highlight), palette.color(group, R::HighlightedText)));
  }
  return palette;
}

}  // namespace vd::app
