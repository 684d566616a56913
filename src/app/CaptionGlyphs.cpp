#include "app/CaptionGlyphs.h"

#include <QPainter>

namespace vd::app {

namespace {
using Glyph = CaptionGlyph;
}  // namespace

// Caption button glyphs drawn in light strokes, readable on every look's caption bar. The strokes
// are given in logical pixels; the painter scales them to the pixmap's ratio.
QPixmap CaptionGlyphPixmap(CaptionGlyph glyph, qreal devicePixelRatio) {
  const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
  QPixmap pixmap((QSizeF(kCaptionGlyphSize, kCaptionGlyphSize) * ratio).toSize());
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0, 0, 0, 90), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  for (int pass = 0; pass < 2; ++pass) {
    switch (glyph) {
      case Glyph::Minimise:
        p.drawLine(6, 18, 18, 18);
        break;
      case Glyph::Maximise:
        p.drawRect(5, 5, 14, 14);
        p.drawLine(5, 7, 19, 7);
        break;
      case Glyph::Restore:
        p.drawRect(4, 9, 11, 11);
        p.drawPolyline(
            QPolygon({QPoint(9, 9), QPoint(9, 4), QPoint(20, 4), QPoint(20, 15), QPoint(15, 15)}));
        break;
      case Glyph::RollUp:
        p.drawPolyline(QPolygon({QPoint(5, 15), QPoint(12, 8), QPoint(19, 15)}));
        break;
      case Glyph::Unroll:
        p.drawPolyline(QPolygon({QPoint(5, 9), QPoint(12, 16), QPoint(19, 9)}));
        break;
      case Glyph::Close:
        p.drawLine(6, 6, 18, 18);
        p.drawLine(18, 6, 6, 18);
        break;
    }
    p.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  }
  return pixmap;
}

}  // namespace vd::app
