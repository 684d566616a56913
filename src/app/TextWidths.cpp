#include "app/TextWidths.h"

namespace vd::app {

int TextWidths::Of(const QFont& font, const QString& text) {
  if (!(font == font_)) {
    font_ = font;
    metrics_ = QFontMetrics(font_);
    widths_.clear();
  }
  const auto found = widths_.constFind(text);
  if (found != widths_.constEnd()) return *found;
  if (widths_.size() >= kMostTexts) widths_.clear();
  const int width = metrics_.horizontalAdvance(text);
  widths_.insert(text, width);
  return width;
}

}  // namespace vd::app
