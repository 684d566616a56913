#include "app/Looks.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QPainter>
#include <array>

#include "app/DesktopHabits.h"
#include "app/Pictures.h"
#include "platform/WindowFont.h"

namespace vd::app {

QString SkinStyleSheet(std::uint32_t skinNum) {
  if (skinNum < 1 || skinNum > 4) return {};
  EnsureAppResources();
  QFile file(QStringLiteral(":/skins/look%1.qss").arg(skinNum));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

QIcon NavigationIcon(int item) {
  static constexpr std::array<const char*, 8> kNames = {"flat",     "org",  "phone", "codes",
                                                        "settings", "help", "about", "exit"};
  if (item < 0 || item >= static_cast<int>(kNames.size())) return {};
  const QString name =
      QStringLiteral("icons/%1").arg(QLatin1String(kNames[static_cast<std::size_t>(item)]));
  QIcon icon;
  icon.addPixmap(RenderPicture(name, QSize(32, 32)));
  icon.addPixmap(RenderPicture(name, QSize(64, 64)));
  return icon;
}

qreal ScreenPixelRatio() {
  // The highest ratio of all screens: a picture sharp there is sharp everywhere.
  return qApp != nullptr ? qApp->devicePixelRatio() : 1.0;
}

QPixmap LogoPixmap(qreal devicePixelRatio) {
  const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
  const QSize logical(350, 100);
  QPixmap logo((QSizeF(logical) * ratio).toSize());
  logo.setDevicePixelRatio(ratio);
  logo.fill(Qt::white);
  const QPixmap picture = RenderPicture(QStringLiteral("logo"), logo.size());
  QPainter painter(&logo);
  // Physical pixel for physical pixel: the painter would otherwise scale by the logo's ratio.
  painter.drawPixmap(QRect(QPoint(0, 0), logical), picture);
  return logo;
}

QPixmap LogoPixmap() {
  return LogoPixmap(ScreenPixelRatio());
}

QIcon AppIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64})
    icon.addPixmap(RenderPicture(QStringLiteral("icons/app"), QSize(size, size)));
  return icon;
}

QIcon WindowIcon() {
  // The installed theme's icon keeps the window in step with the desktop entry and the launcher;
  // a build run from its folder has only its own.
  return QIcon::fromTheme(QString::fromLatin1(kDesktopEntryName), AppIcon());
}

void SetUpFonts() {
  const WindowFont system = SystemWindowFont();
  for (const FontStandIns& family : system.standIns) {
    QStringList standIns;
    for (const std::string& standIn : family.standIns) standIns << QString::fromStdString(standIn);
    QFont::insertSubstitutions(QString::fromStdString(family.family), standIns);
  }
  QFont font(QString::fromStdString(system.family));
  if (system.sizeInPoints) {
    font.setPointSize(system.size);
  } else {
    font.setPixelSize(system.size);
  }
  QApplication::setFont(font);
}

}  // namespace vd::app
