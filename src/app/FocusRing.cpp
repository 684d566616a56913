/*
 * Draws a ring around the focused control of one window as a child widget that lets mouse events
 * through and takes no focus. Each application focus change runs Follow, which picks the target
 * and watches it and its parents up to the window. Moves, resizes, shows and hides of any watched
 * widget run Place, which sets the ring's geometry in window coordinates and shows or hides it.
 * paintEvent fills a one-pixel edge and kWidth band pixels, leaving the gap unpainted.
 */
#include "app/FocusRing.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

namespace vd::app {

namespace {

// With kWidth 2 and kGap 1 this is 4: a 100×20 control at (10,10) gets a ring at (6,6), 108×28.
constexpr int kOutside = FocusRing::kWidth + FocusRing::kGap + 1;  // the edge pixel too

}  // namespace

FocusRing::FocusRing(QWidget* window) : QWidget(window), window_(window) {
  setObjectName(QStringLiteral("FocusRing"));
  setAttribute(Qt::WA_TransparentForMouseEvents, true);
  setAttribute(Qt::WA_NoSystemBackground, true);
  setAttribute(Qt::WA_TranslucentBackground, true);
  setFocusPolicy(Qt::NoFocus);
  hide();
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { Follow(now); });
}

void FocusRing::Follow(QWidget* focused) {
  // Filters on the previous chain go first, so its moves no longer move the ring.
  for (const QPointer<QWidget>& w : watched_)
    if (w != nullptr) w->removeEventFilter(this);
  watched_.clear();
  // Only controls of this window get the ring; a dialog's controls draw their own marks.
  target_ = focused != nullptr && focused != window_ && window_->isAncestorOf(focused) &&
                    focused->window() == window_
                ? focused
                : nullptr;
  // The window itself is not watched; the loop stops at it.
  for (QWidget* w = target_; w != nullptr && w != window_; w = w->parentWidget()) {
    w->installEventFilter(this);
    watched_.emplace_back(w);
  }
  Place();
}

void FocusRing::Place() {
  if (target_ == nullptr || !target_->isVisible()) {
    hide();
    return;
  }
  const QRect around(target_->mapTo(window_, QPoint(0, 0)), target_->size());
  setGeometry(around.adjusted(-kOutside, -kOutside, kOutside, kOutside));
  show();
  // Keeps the ring above sibling widgets made after it.
  raise();
  update();
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
  if (watched != nullptr && target_ != nullptr) {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide:
        Place();
        break;
      default:
        break;
    }
  }
  // The base result is returned, so no watched event is consumed.
  return QWidget::eventFilter(watched, event);
}

void FocusRing::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor band = palette().color(QPalette::WindowText);
  // The edge outside the band takes the opposite lightness, so that one of the two always stands
  // out from what lies around the control.
  const QColor edge = band.lightnessF() < 0.5 ? QColor(Qt::white) : QColor(Qt::black);
  const auto frame = [&p](const QRect& r, const QColor& colour) {
    p.fillRect(r.x(), r.y(), r.width(), 1, colour);
    p.fillRect(r.x(), r.bottom(), r.width(), 1, colour);
    p.fillRect(r.x(), r.y(), 1, r.height(), colour);
    p.fillRect(r.right(), r.y(), 1, r.height(), colour);
  };
  frame(rect(), edge);
  // Pixel 3 from the edge is left unpainted, as the gap.
  for (int k = 1; k <= kWidth; ++k) frame(rect().adjusted(k, k, -k, -k), band);
}

}  // namespace vd::app
