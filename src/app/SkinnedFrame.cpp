#include "app/SkinnedFrame.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>
#include <algorithm>

namespace vd::app {

SkinnedFrame::SkinnedFrame(QWidget* window, TitleBar* caption, QWidget* body, WindowHooks hooks)
    : window_(window), caption_(caption), body_(body), hooks_(std::move(hooks)) {}

void SkinnedFrame::SetSkinned(bool skinned) {
  if (skinned == frameless_ && caption_->isHidden() == !skinned) return;
  if (!skinned && rolledUp_) ToggleRollUp();
  const bool wasVisible = window_->isVisible();
  // The pages keep their place on the screen; only the frame around them changes.
  const QRect bodyOnScreen(body_->mapToGlobal(QPoint(0, 0)), body_->size());
  switchingFrame_ = true;
  window_->setWindowFlag(Qt::FramelessWindowHint, skinned);
  frameless_ = skinned;
  caption_->setVisible(skinned);
  if (wasVisible) {
    const QRect target =
        skinned ? bodyOnScreen.adjusted(-kBorder, -kBorder - caption_->sizeHint().height(), kBorder,
                                        kBorder)
                : bodyOnScreen;
    window_->setMinimumSize(0, 0);
    window_->setGeometry(target);
    window_->show();
    window_->activateWindow();
    // Hiding the window made the application forget its active window, while the window system
    // kept the focus on it and so reports no change when it is shown again; an application with no
    // active window shows no hints.
    if (QGuiApplication::focusWindow() == window_->windowHandle() &&
        QApplication::activeWindow() != window_) {
      QT_WARNING_PUSH
      QT_WARNING_DISABLE_DEPRECATED
      QApplication::setActiveWindow(window_);
      QT_WARNING_POP
    }
  }
  switchingFrame_ = false;
  hooks_.updateMinimumSize();
  hooks_.relayout();
}

void SkinnedFrame::ToggleRollUp() {
  if (!rolledUp_) {
    if (!frameless_ || window_->isMaximized()) return;
    heightBeforeRollUp_ = window_->height();
    rolledUp_ = true;
    // The pages go out of sight and out of the keyboard's reach; the one who typed finds the focus
    // where it was once the window rolls down.
    focusBeforeRollUp_ = window_->focusWidget();
    body_->hide();
    const int rolledHeight = caption_->height() + 2 * kBorder;
    window_->setMinimumSize(window_->minimumWidth(), rolledHeight);
    window_->resize(window_->width(), rolledHeight);
  } else {
    rolledUp_ = false;
    body_->show();
    hooks_.updateMinimumSize();
    window_->resize(window_->width(), std::max(heightBeforeRollUp_, window_->minimumHeight()));
    if (focusBeforeRollUp_ != nullptr && focusBeforeRollUp_->isVisible())
      focusBeforeRollUp_->setFocus(Qt::OtherFocusReason);
  }
  caption_->UpdateButtons(window_->isMaximized(), rolledUp_);
}

Qt::Edges SkinnedFrame::EdgesAt(QPoint pos) const {
  Qt::Edges edges;
  if (!frameless_ || window_->isMaximized()) return edges;
  if (pos.x() < kBorder) edges |= Qt::LeftEdge;
  if (pos.x() >= window_->width() - kBorder) edges |= Qt::RightEdge;
  if (pos.y() < kBorder) edges |= Qt::TopEdge;
  if (pos.y() >= window_->height() - kBorder && !rolledUp_) edges |= Qt::BottomEdge;
  return edges;
}

bool SkinnedFrame::StartEdgeResize(QMouseEvent* event) {
  const Qt::Edges edges = EdgesAt(event->position().toPoint());
  if (event->button() == Qt::LeftButton && edges && window_->windowHandle() != nullptr) {
    window_->windowHandle()->startSystemResize(edges);
    event->accept();
    return true;
  }
  return false;
}

void SkinnedFrame::ShowEdgeCursor(QPoint pos) {
  const Qt::Edges e = EdgesAt(pos);
  if (e == (Qt::LeftEdge | Qt::TopEdge) || e == (Qt::RightEdge | Qt::BottomEdge)) {
    window_->setCursor(Qt::SizeFDiagCursor);
  } else if (e == (Qt::RightEdge | Qt::TopEdge) || e == (Qt::LeftEdge | Qt::BottomEdge)) {
    window_->setCursor(Qt::SizeBDiagCursor);
  } else if (e & (Qt::LeftEdge | Qt::RightEdge)) {
    window_->setCursor(Qt::SizeHorCursor);
  } else if (e & (Qt::TopEdge | Qt::BottomEdge)) {
    window_->setCursor(Qt::SizeVerCursor);
  } else {
    window_->unsetCursor();
  }
}

}  // namespace vd::app
