// The widths of texts in one font, kept: the lists are measured after every keystroke, and most
// of the texts in view were in view a keystroke before. A new font forgets them all.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QString>

namespace vd::app {

class TextWidths final {
 public:
  // Pixels the text advances in the font.
  int Of(const QFont& font, const QString& text);

 private:
  // Enough for every text of several screens of rows; past it the cache starts afresh rather
  // than growing with every list the user ever saw.
  static constexpr qsizetype kMostTexts = 8192;

  QFont font_;
  QFontMetrics metrics_{font_};
  QHash<QString, int> widths_;
};

}  // namespace vd::app
