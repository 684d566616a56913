// Text the window shows must stand out from what is behind it by a contrast of 4.5:1 at least (the
// usual accessibility threshold for body text). The looks' style sheets are chosen for it; the
// plain look takes the desktop's palette, whose disabled texts and highlight often fall short.
#pragma once

#include <QColor>
#include <QPalette>

namespace vd::app {

inline constexpr double kReadableContrast = 4.5;

// The contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// The palette with every pair of a text and its background brought to the readable contrast: the
// text moves towards black or white, except chosen text, whose highlight behind it moves instead
// (the text keeps the colour that marks it as chosen). Pairs that are readable stay as they are.
QPalette ReadablePalette(QPalette palette);

// The least contrast of a control's outline against what surrounds it.
inline constexpr double kOutlineContrast = 3.0;

// A colour for the outlines of controls that stands out from both the window's colour and the
// fields' (base) colour by the outline contrast: the window's colour moved towards its text's.
QColor OutlineColour(const QPalette& palette);

}  // namespace vd::app
