// The plain look is drawn by the desktop's own style, whose outlines of fields, option marks and
// scroll handles are a shade of the window's colour: about 2:1 on a light desktop and next to
// invisible on a dark one. This style draws them over again in a colour that stands out by 3:1
// at least (the usual threshold for the parts of a control) from both the window and the fields,
// whatever the desktop's palette. The other looks' style sheets draw their own outlines.
#pragma once

#include <QProxyStyle>

namespace vd::app {

class OutlineStyle final : public QProxyStyle {
  Q_OBJECT
 public:
  OutlineStyle();

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget = nullptr) const override;
};

// Puts the style in place for the whole application; once is enough, more is harmless.
void InstallOutlineStyle();

}  // namespace vd::app
