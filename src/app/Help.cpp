#include "app/Help.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QUrl>

#include "app/Looks.h"
#include "app/UiText.h"

namespace vd::app {

namespace {

bool IsCompiledHelp(std::span<const std::uint8_t> image) {
  return image.size() >= 4 && image[0] == 'I' && image[1] == 'T' && image[2] == 'S' &&
         image[3] == 'F';
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
// xdg-open can exist and still fail, in which case openUrl reports success all the same; so ask the
// desktop first whether anything handles the type.
bool DesktopHandles(const QString& path) {
  if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) return false;
  if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty()) return false;
  const QString type = path.endsWith(QLatin1String(".chm"))
                           ? QStringLiteral("application/vnd.ms-htmlhelp")
                           : QStringLiteral("text/html");
  QProcess query;
  query.start(QStringLiteral("xdg-mime"),
              {QStringLiteral("query"), QStringLiteral("default"), type});
  if (!query.waitForFinished(2000)) {
    query.kill();
    query.waitForFinished(500);
    return false;
  }
  return query.exitCode() == 0 && !query.readAllStandardOutput().trimmed().isEmpty();
}
#else
bool DesktopHandles(const QString&) {
  return true;
}
#endif

}  // namespace

QString HelpFileName(std::span<const std::uint8_t> image) {
  return IsCompiledHelp(image) ? QStringLiteral("help.chm") : QStringLiteral("help.html");
}

QString HelpDirectory() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  if (dir.isEmpty()) return {};
  if (!QDir(dir).exists()) {
    if (!QDir().mkpath(dir)) return {};
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  return dir;
}

QString WriteHelpFile(std::span<const std::uint8_t> image, const QString& dir) {
  if (dir.isEmpty()) return {};
  const QString path = QDir(dir).filePath(HelpFileName(image));
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return {};
  file.write(reinterpret_cast<const char*>(image.data()), static_cast<qint64>(image.size()));
  if (!file.commit()) return {};
  return path;
}

DesktopHelpOpener::DesktopHelpOpener() = default;
DesktopHelpOpener::~DesktopHelpOpener() = default;

void DesktopHelpOpener::Open(const QString& path) {
  if (DesktopHandles(path) && QDesktopServices::openUrl(QUrl::fromLocalFile(path))) return;
  ShowInApplication(path);
}

void DesktopHelpOpener::ShowInApplication(const QString& path) {
  // Our viewer reads HTML only; a compiled help file without a handler stays closed.
  if (!path.endsWith(QLatin1String(".html"))) return;
  if (!viewer_) {
    viewer_ = std::make_unique<QTextBrowser>();
    viewer_->setObjectName(QStringLiteral("HelpViewer"));
    viewer_->setWindowTitle(ui::kNavHelp + QStringLiteral(" — ") + ui::kAppTitle);
    viewer_->setWindowIcon(WindowIcon());
    viewer_->setOpenExternalLinks(true);
  }
  viewer_->setSource(QUrl());
  viewer_->clearHistory();
  viewer_->setSource(QUrl::fromLocalFile(path));
  viewer_->reload();
  // Without a window manager "maximised" means nothing; the screen's size is what it would give.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    viewer_->setGeometry(screen->availableGeometry());
  viewer_->showMaximized();
  viewer_->raise();
  viewer_->activateWindow();
}

}  // namespace vd::app
