#include "app/LinkLabel.h"

#include <QEvent>

namespace vd::app {

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::RichText);
}

void LinkLabel::setLink(const QString& url, const QString& text) {
  url_ = url;
  text_ = text;
  Render();
}

void LinkLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) Render();
}

void LinkLabel::Render() {
  if (url_.isEmpty()) return;
  const QString colour = palette().color(QPalette::WindowText).name();
  setText(QStringLiteral("<a href=\"%1\" style=\"color:%2\">%3</a>")
              .arg(url_.toHtmlEscaped(), colour, text_.toHtmlEscaped()));
}

}  // namespace vd::app
