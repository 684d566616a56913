// The glyphs of the caption bar's buttons, drawn rather than loaded, so that they stay sharp at
// every screen ratio.
#pragma once

#include <QPixmap>

namespace vd::app {

enum class CaptionGlyph { Minimise, Maximise, Restore, RollUp, Unroll, Close };

// A caption button glyph, kCaptionGlyphSize logical pixels square, drawn with as many physical
// pixels as devicePixelRatio asks for.
inline constexpr int kCaptionGlyphSize = 24;
QPixmap CaptionGlyphPixmap(CaptionGlyph glyph, qreal devicePixelRatio);

}  // namespace vd::app
