#include "app/ApplicationTextSize.h"

#include <QApplication>
#include <QFontInfo>

#include "app/TextSize.h"

namespace vd::app {

namespace {

constexpr int kDesignedTextPixels = 11;
constexpr int kDesignedFieldPixels = 14;

}  // namespace

QFont FieldFontFor(const QFont& text) {
  // In pixels whatever the text's unit: a field shrinks its font pixel by pixel to fit its text.
  QFont field(QStringLiteral("Arial"));
  field.setPixelSize(
      (QFontInfo(text).pixelSize() * kDesignedFieldPixels + kDesignedTextPixels / 2) /
      kDesignedTextPixels);
  return field;
}

ApplicationTextSize::ApplicationTextSize() : designed_(QApplication::font()) {
  // Under a style sheet a widget otherwise keeps the font it had when the sheet was applied.
  QCoreApplication::setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles, true);
}

ApplicationTextSize::~ApplicationTextSize() {
  if (percent_ == 100) return;
  QApplication::setFont(designed_);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationFontChange);
}

void ApplicationTextSize::Apply(int percent) {
  if (percent <= 0 || percent == percent_) return;
  percent_ = percent;
  QApplication::setFont(ScaledFont(designed_, percent));
  // The widgets hear of it through posted events; what is measured next must see the new font.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationFontChange);
}

}  // namespace vd::app
