/*
 * Redraws the outlines of line edits, check boxes, radio buttons, combo boxes and scroll bar
 * handles on top of what the base style has already painted, in the colour OutlineColour picks
 * from the option's palette. InstallOutlineStyle makes it the application's style and marks the
 * application so later calls do nothing.
 */
#include "app/OutlineStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>

#include "app/ReadablePalette.h"

namespace vd::app {

namespace {

// Application property that records the install, so a second call returns before making another
// style.
constexpr char kInstalledProperty[] = "vdOutlineStyle";

void DrawOutline(QPainter* painter, const QStyleOption& option, const QRect& box, bool round) {
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, round);
  // A smoothed ring blends its outermost pixels with what is behind them; two pixels wide, its
  // inner half keeps the full colour.
  painter->setPen(QPen(OutlineColour(option.palette), round ? 2 : 1));
  painter->setBrush(Qt::NoBrush);
  if (round) {
    // The 2-pixel pen straddles its path, so the ellipse is inset by one pixel to stay inside the
    // indicator.
    painter->drawEllipse(QRectF(box).adjusted(1, 1, -1, -1));
  } else {
    // A 1-pixel rectangle's right and bottom edges fall one pixel past its size, so a 20×20 box is
    // drawn as 19×19 to stay inside it.
    painter->drawRect(box.adjusted(0, 0, -1, -1));
  }
  painter->restore();
}

}  // namespace

OutlineStyle::OutlineStyle() = default;

void OutlineStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                 QPainter* painter, const QWidget* widget) const {
  // The base style paints first; the outline is then drawn over it.
  QProxyStyle::drawPrimitive(element, option, painter, widget);
  if (option == nullptr) return;
  switch (element) {
    case PE_FrameLineEdit:
    case PE_IndicatorCheckBox:
      DrawOutline(painter, *option, option->rect, false);
      break;
    case PE_IndicatorRadioButton:
      DrawOutline(painter, *option, option->rect, true);
      break;
    default:
      break;
  }
}

void OutlineStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                      QPainter* painter, const QWidget* widget) const {
  QProxyStyle::drawComplexControl(control, option, painter, widget);
  if (option == nullptr) return;
  if (control == CC_ComboBox) {
    DrawOutline(painter, *option, option->rect, false);
  } else if (control == CC_ScrollBar) {
    // Only the slider handle is outlined; an invalid rectangle means there is no handle to draw.
    const QRect handle = subControlRect(control, option, SC_ScrollBarSlider, widget);
    if (handle.isValid()) DrawOutline(painter, *option, handle, false);
  }
}

void InstallOutlineStyle() {
  if (qApp == nullptr || qApp->property(kInstalledProperty).toBool()) return;
  // QApplication takes ownership of the style it is given.
  QApplication::setStyle(new OutlineStyle);
  qApp->setProperty(kInstalledProperty, true);
}

}  // namespace vd::app
