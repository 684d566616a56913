// The caption bar that the skinned looks draw themselves: system menu, caption, and the minimise,
// maximise, roll-up and close buttons, with Russian hints. Dragging it moves the window through
// the window system, as a framed window moves.
#pragma once

#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <optional>

namespace vd::app {

class TitleBar final : public QWidget {
  Q_OBJECT
 public:
  explicit TitleBar(QWidget* window);

  static constexpr int kHeight = 26;  // at the designed text size
  // Above and below the caption's line; the caption grows with the window's text, and the bar with
  // it, while the buttons keep their size.
  static constexpr int kRoomAroundCaption = 13;

  void setCaption(const QString& caption) { caption_->setText(caption); }
  // Shows the maximise or the restore button, and the roll-up or the unroll glyph.
  void UpdateButtons(bool maximised, bool rolledUp);

  QMenu* systemMenu() const { return menu_; }

  // As tall as designed, or as the caption's text with room around it when that is taller.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  // What starts the window system's move of the window (a test can watch it); true when it began.
  void setMoveStarter(std::function<bool()> start) { startMove_ = std::move(start); }

 signals:
  void minimiseRequested();
  void maximiseRequested();
  void restoreRequested();
  void rollUpRequested();
  void closeRequested();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QToolButton* AddButton(const QString& objectName, const QString& hint);
  int BarHeight() const;

  QWidget* window_;
  QToolButton* menuButton_;
  QLabel* caption_;
  QToolButton* min_;
  QToolButton* max_;
  QToolButton* rollUp_;
  QToolButton* close_;
  QMenu* menu_;
  QAction* restoreAction_;
  QAction* maximiseAction_;
  bool maximised_ = false;
  std::function<bool()> startMove_;
  // Where the left button went down on the bar, while it is held and no move has begun.
  std::optional<QPoint> pressedAt_;
};

}  // namespace vd::app
