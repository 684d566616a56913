#include "app/ReadablePalette.h"

#include <algorithm>
#include <cmath>

namespace vd::app {

namespace {

// A little above the threshold, so that rounding in a later step, or a style that shades a
// background a little (a menu a few per cent lighter than the fields), cannot drop below it.
constexpr double kTarget = kReadableContrast + 0.3;
constexpr double kOutlineTarget = kOutlineContrast + 0.2;

QColor Mixed(const QColor& from, const QColor& to, double t) {
  QColor c;
  c.setRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * t),
            static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * t),
            static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * t));
  return c;
}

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
  for (int step = 1; step <= 20 && ContrastRatio(moving, fixed) < kTarget; ++step)
    moving = Mixed(start, end, step / 20.0);
  return moving;
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor OutlineColour(const QPalette& palette) {
  const QColor window = palette.color(QPalette::Window);
  const QColor button = palette.color(QPalette::Button);
  // What outlines sit on: the window, the fields, and buttons and scroll grooves, which styles
  // shade a little lighter than the button colour.
  const QColor around[] = {window, palette.color(QPalette::Base), button, button.lighter(125)};
  const QColor text = palette.color(QPalette::WindowText);
  // The faintest that does: a heavy line round every field is not what the look is about.
  for (int step = 1; step < 40; ++step) {
    const QColor line = Mixed(window, text, step / 40.0);
    if (std::all_of(std::begin(around), std::end(around), [&line](const QColor& back) {
          return ContrastRatio(line, back) >= kOutlineTarget;
        }))
      return line;
  }
  return text;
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
