// The frame the skinned looks draw instead of the system's: the window goes frameless, our caption
// bar shows, the border resizes the window from every edge with the matching cursor, and the
// window rolls up to its caption bar and down again.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "app/TitleBar.h"

class QMouseEvent;

namespace vd::app {

class SkinnedFrame {
 public:
  // The resize border the skinned looks draw around the window.
  static constexpr int kBorder = 5;

  // What the window redoes around a change of frame: its minimum size, and the places of its
  // children for the new frame.
  struct WindowHooks {
    std::function<void()> updateMinimumSize;
    std::function<void()> relayout;
  };

  SkinnedFrame(QWidget* window, TitleBar* caption, QWidget* body, WindowHooks hooks);

  bool frameless() const { return frameless_; }
  bool rolledUp() const { return rolledUp_; }
  // The window is being re-created for another frame: its showing is not a showing of the form.
  bool switching() const { return switchingFrame_; }

  void SetSkinned(bool skinned);
  void ToggleRollUp();

  // A left press on the border starts the system's resize from that edge; true when it did.
  bool StartEdgeResize(QMouseEvent* event);
  // The cursor over the border says which way the window would resize.
  void ShowEdgeCursor(QPoint pos);

 private:
  Qt::Edges EdgesAt(QPoint pos) const;

  QWidget* window_;
  TitleBar* caption_;
  QWidget* body_;
  WindowHooks hooks_;
  bool frameless_ = false;
  bool switchingFrame_ = false;
  bool rolledUp_ = false;
  int heightBeforeRollUp_ = 0;
  QPointer<QWidget> focusBeforeRollUp_;
};

}  // namespace vd::app
