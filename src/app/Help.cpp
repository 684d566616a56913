#include "app/Help.h"

#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QProcess>
#include <QSaveFile>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>
#include <memory>

#include "app/Looks.h"
#include "app/TextSize.h"
#include "app/UiText.h"

namespace vd::app {

namespace {

bool IsCompiledHelp(std::span<const std::uint8_t> image) {
  return image.size() >= 4 && image[0] == 'I' && image[1] == 'T' && image[2] == 'S' &&
         image[3] == 'F';
}

// A handler that fails does so at once (no program for the type, a program that cannot start);
// one that is still running after this long has opened the document, whatever it reports later.
constexpr int kHandlerVerdictMs = 15000;

// Where a run of text keeps the size the document gave it, so that growing it again starts from
// that size and not from the one it has.
constexpr int kDocumentPixelSize = QTextFormat::UserProperty + 1;
constexpr int kDocumentPointSize = QTextFormat::UserProperty + 2;

// The document gives its sizes in pixels, which no font of the viewer's would change: each run of
// text is grown where it stands, headings as much as the body. Growing twice to the same size
// changes nothing.
void ScaleDocumentText(QTextDocument* document, int percent) {
  if (percent == 100) return;
  QTextCursor cursor(document);
  cursor.beginEditBlock();
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      QTextCharFormat format = fragment.charFormat();
      if (!format.hasProperty(kDocumentPixelSize) && !format.hasProperty(kDocumentPointSize)) {
        // The size as shown, whether given in pixels, in points or as a heading's step.
        const QFont shown = format.font().resolve(document->defaultFont());
        format.clearProperty(QTextFormat::FontSizeAdjustment);
        if (shown.pixelSize() > 0) {
          format.setProperty(kDocumentPixelSize, shown.pixelSize());
        } else if (shown.pointSizeF() > 0) {
          format.setProperty(kDocumentPointSize, shown.pointSizeF());
        }
      }
      if (format.hasProperty(kDocumentPixelSize)) {
        format.setProperty(QTextFormat::FontPixelSize,
                           ScaledPixels(format.intProperty(kDocumentPixelSize), percent));
      } else if (format.hasProperty(kDocumentPointSize)) {
        format.setProperty(QTextFormat::FontPointSize,
                           format.doubleProperty(kDocumentPointSize) * percent / 100.0);
      }
      cursor.setPosition(fragment.position());
      cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
      cursor.setCharFormat(format);
    }
  }
  cursor.endEditBlock();
}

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

DesktopHelpOpener::DesktopHelpOpener(QString handler) : handler_(std::move(handler)) {}

DesktopHelpOpener::~DesktopHelpOpener() {
  // A handler may still run the user's viewer in the foreground; ending the application must not
  // close that viewer, so its process object is let go instead of destroyed (which would kill it).
  for (QProcess* process : running_) {
    QObject::disconnect(process, nullptr, nullptr, nullptr);
    process->setParent(nullptr);
  }
}

void DesktopHelpOpener::Open(const QString& path) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  Launch(path);
#else
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) ShowInApplication(path);
#endif
}

void DesktopHelpOpener::followTextSize(int percent) {
  if (percent <= 0 || percent == percent_) return;
  percent_ = percent;
  if (!viewer_ || viewer_->source().isEmpty()) return;
  const int position = viewer_->verticalScrollBar()->value();
  viewer_->reload();
  ScaleDocumentText(viewer_->document(), percent_);
  viewer_->verticalScrollBar()->setValue(position);
}

void DesktopHelpOpener::Launch(const QString& path) {
  // The desktop's own openUrl reports success as soon as the handler starts, even when the handler
  // then fails; watching the handler ourselves tells the two apart.
  auto* process = new QProcess;
  running_.push_back(process);
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  QObject::connect(process, &QProcess::finished, process,
                   [this, process, path, started](int code, QProcess::ExitStatus status) {
                     const bool failed = status != QProcess::NormalExit || code != 0;
                     if (failed && started->elapsed() < kHandlerVerdictMs) ShowInApplication(path);
                     Forget(process);
                   });
  QObject::connect(process, &QProcess::errorOccurred, process,
                   [this, process, path](QProcess::ProcessError error) {
                     if (error != QProcess::FailedToStart) return;
                     ShowInApplication(path);
                     Forget(process);
                   });
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  process->start(handler_, {path});
}

void DesktopHelpOpener::Forget(QProcess* process) {
  running_.erase(std::remove(running_.begin(), running_.end(), process), running_.end());
  process->deleteLater();
}

void UseHelpPageColours(QWidget* viewer) {
  QPalette page = viewer->palette();
  for (const auto group : {QPalette::Active, QPalette::Inactive}) {
    page.setColor(group, QPalette::Base, Qt::white);
    page.setColor(group, QPalette::Text, QColor(0x1b, 0x1b, 0x1b));
  }
  viewer->setPalette(page);
}

void DesktopHelpOpener::ShowInApplication(const QString& path) {
  // Our viewer reads HTML only; a compiled help file without a handler stays closed.
  if (!path.endsWith(QLatin1String(".html"))) return;
  if (!viewer_) {
    viewer_ = std::make_unique<QTextBrowser>();
    viewer_->setObjectName(QStringLiteral("HelpViewer"));
    UseHelpPageColours(viewer_.get());
    viewer_->setWindowTitle(ui::kNavHelp + QStringLiteral(" — ") + ui::kAppTitle);
    viewer_->setWindowIcon(WindowIcon());
    viewer_->setOpenExternalLinks(true);
    // Following a link or going back loads a document at its own sizes.
    QObject::connect(viewer_.get(), &QTextBrowser::sourceChanged, viewer_.get(),
                     [this] { ScaleDocumentText(viewer_->document(), percent_); });
    // A viewer that reads one document closes with Esc, as a dialog does.
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), viewer_.get());
    QObject::connect(close, &QShortcut::activated, viewer_.get(), &QWidget::close);
  }
  viewer_->setSource(QUrl());
  viewer_->clearHistory();
  viewer_->setSource(QUrl::fromLocalFile(path));
  viewer_->reload();
  ScaleDocumentText(viewer_->document(), percent_);
  // Without a window manager "maximised" means nothing; the screen's size is what it would give.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    viewer_->setGeometry(screen->availableGeometry());
  viewer_->showMaximized();
  viewer_->raise();
  viewer_->activateWindow();
}

}  // namespace vd::app
