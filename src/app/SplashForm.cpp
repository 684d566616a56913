/*
 * Builds a fixed 350 by 100 splash window centred on the primary screen and paints the logo
 * itself. The constructor keeps the logo pixmap in a hidden label, ShowAndPaint maps the window
 * and forces one paint, and paintEvent draws that label's pixmap at the window's corner.
 */
#include "app/SplashForm.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include "app/Looks.h"

namespace vd::app {

TSplashForm::TSplashForm(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("SplashForm"));
  setFixedSize(350, 100);
  LogoImage = new QLabel(this);
  LogoImage->setObjectName(QStringLiteral("LogoImage"));
  LogoImage->setGeometry(0, 0, 350, 100);
  LogoImage->setPixmap(LogoPixmap());
  // The label only holds the pixmap that paintEvent draws, so it stays hidden.
  LogoImage->setVisible(false);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TSplashForm::ShowAndPaint() {
  show();
  raise();
  // The window system maps the window a moment later; give it that moment, but no user input.
  QElapsedTimer waited;
  waited.start();
  // Waits at most 300 ms, in 20 ms rounds of events, for the window to be exposed; with no native
  // window yet, it does not wait.
  while (windowHandle() != nullptr && !windowHandle()->isExposed() && waited.elapsed() < 300)
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
  // repaint paints at once rather than queueing, and the last round of events lets the window
  // system show the result.
  repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TSplashForm::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, LogoImage->pixmap());
}

}  // namespace vd::app
