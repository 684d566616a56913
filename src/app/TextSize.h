// Text size: every size of the designed layout grows in proportion with the text.
#pragma once

#include <QFont>
#include <QWidget>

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

// Gives root and every widget inside it the font, each keeping its own boldness: under a style
// sheet a widget does not take its parent's font, and some kinds of widget have a desktop font of
// their own.
inline void SetFontOnTree(QWidget* root, const QFont& font) {
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  widgets.prepend(root);
  for (QWidget* w : widgets) {
    QFont own = font;
    own.setBold(w->font().bold());
    w->setFont(own);
  }
}

}  // namespace vd::app
