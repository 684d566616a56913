// The widths of texts in one font, and their forms cut to a width, kept: the lists are measured
// and drawn after every keystroke, and most of the texts in view were in view a keystroke before.
// Shaping a long text costs more than the search. A new font forgets them all.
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
  // The text as drawn in width pixels: whole where it fits, else cut short with an ellipsis.
  QString Elided(const QFont& font, const QString& text, int width);

 private:
  // Enough for every text of several screens of rows; past it the cache starts afresh rather
  // than growing with every list the user ever saw.
  static constexpr qsizetype kMostTexts = 8192;

  struct Cut {
    int width;
    QString text;
  };

  void Use(const QFont& font);

  QFont font_;
  QFontMetrics metrics_{font_};
  QHash<QString, int> widths_;
  QHash<QString, Cut> cuts_;  // the last width each text was cut to
};

}  // namespace vd::app
