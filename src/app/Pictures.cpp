#include "app/Pictures.h"

#include <QPainter>
#ifndef VD_PNG_PICTURES
#include <QSvgRenderer>
#endif

// The resources live in a static library, whose registration the linker would otherwise drop.
static void RegisterAppResources() {
  Q_INIT_RESOURCE(app);
}

namespace vd::app {

void EnsureAppResources() {
  static const bool registered = [] {
    RegisterAppResources();
    return true;
  }();
  (void)registered;
}

#ifdef VD_PNG_PICTURES

QPixmap RenderPicture(const QString& name, QSize size) {
  EnsureAppResources();
  // The build's renderings are named "<name>-<width>x<height>.png"; "<name>.png" is the largest.
  QPixmap exact(QStringLiteral(":/%1-%2x%3.png").arg(name).arg(size.width()).arg(size.height()));
  if (!exact.isNull() && exact.size() == size) return exact;
  const QPixmap largest(QStringLiteral(":/%1.png").arg(name));
  if (largest.isNull()) {
    QPixmap empty(size);
    empty.fill(Qt::transparent);
    return empty;
  }
  return largest.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

#else

QPixmap RenderPicture(const QString& name, QSize size) {
  EnsureAppResources();
  QPixmap pixmap(size);
  pixmap.fill(Qt::transparent);
  QSvgRenderer renderer(QStringLiteral(":/%1.svg").arg(name));
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
  return pixmap;
}

#endif

}  // namespace vd::app
