#include "app/TextWidths.h"

namespace vd::app {

void TextWidths::Use(const QFont& font) {
  if (font == font_) return;
  font_ = font;
  metrics_ = QFontMetrics(font_);
  widths_.clear();
  cuts_.clear();
}

int TextWidths::Of(const QFont& font, const QString& text) {
  Use(font);
  const auto found = widths_.constFind(text);
  if (found != widths_.constEnd()) return *found;
  if (widths_.size() >= kMostTexts) widths_.clear();
  const int width = metrics_.horizontalAdvance(text);
  widths_.insert(text, width);
  return width;
}

QString TextWidths::Elided(const QFont& font, const QString& text, int width) {
  // The advance is rounded: a text a pixel short of the width surely fits, one that reaches it
  // may not, and eliding decides.
  if (Of(font, text) < width) return text;
  const auto found = cuts_.constFind(text);
  if (found != cuts_.constEnd() && found->width == width) return found->text;
  if (cuts_.size() >= kMostTexts) cuts_.clear();
  const QString cut = metrics_.elidedText(text, Qt::ElideRight, width);
  cuts_.insert(text, {width, cut});
  return cut;
}

}  // namespace vd::app
