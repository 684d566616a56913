/*
 * Draws the caption bar of the frameless window: a menu button, a bold caption, and minimise,
 * maximise or restore, roll-up and close buttons. Each button and menu item only emits a request
 * signal for the window to act on. UpdateButtons must run whenever the window is maximised,
 * restored, rolled up or rolled down. It swaps the icons, tooltips and menu states, and stores the
 * maximised flag that the maximise button and a double-click read. A left drag past the start-drag
 * distance hands the move to startMove_ when it is set, else to the window system.
 */
#include "app/TitleBar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QWindow>
#include <algorithm>

#include "app/CaptionGlyphs.h"
#include "app/Looks.h"
#include "app/TextSize.h"
#include "app/UiText.h"

namespace vd::app {

namespace {

using Glyph = CaptionGlyph;

// The plain pixmap for screens at ratio 1, and one drawn for the sharpest screen.
QIcon GlyphIcon(Glyph glyph) {
  // The ratio-1 pixmap is always present; a second is added only when the screen's ratio differs,
  // so QIcon can choose by device pixel ratio.
  QIcon icon(CaptionGlyphPixmap(glyph, 1.0));
  const qreal ratio = ScreenPixelRatio();
  if (ratio != 1.0) icon.addPixmap(CaptionGlyphPixmap(glyph, ratio));
  return icon;
}

}  // namespace

TitleBar::TitleBar(QWidget* window) : QWidget(window), window_(window) {
  setObjectName(QStringLiteral("TitleBar"));
  setAttribute(Qt::WA_StyledBackground, true);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

  menu_ = new QMenu(this);
  menu_->setObjectName(QStringLiteral("SystemMenu"));
  // The restore and maximise items are kept so UpdateButtons can enable them by the window's
  // state.
  restoreAction_ = menu_->addAction(ui::kRestore, this, &TitleBar::restoreRequested);
  menu_->addAction(ui::kMinimise, this, &TitleBar::minimiseRequested);
  maximiseAction_ = menu_->addAction(ui::kMaximise, this, &TitleBar::maximiseRequested);
  menu_->addAction(ui::kRollUp, this, &TitleBar::rollUpRequested);
  menu_->addSeparator();
  QAction* close = menu_->addAction(ui::kClose, this, &TitleBar::closeRequested);
  close->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 2, 4, 2);
  row->setSpacing(2);

  menuButton_ = new QToolButton(this);
  menuButton_->setObjectName(QStringLiteral("SystemMenuButton"));
  menuButton_->setToolTip(ui::kSystemMenu);
  menuButton_->setAccessibleName(ui::kSystemMenu);
  menuButton_->setFocusPolicy(Qt::TabFocus);
  menuButton_->setAutoRaise(true);
  menuButton_->setIconSize(QSize(16, 16));
  menuButton_->setFixedSize(22, 22);
  connect(menuButton_, &QToolButton::clicked, this,
          [this] { menu_->exec(menuButton_->mapToGlobal(QPoint(0, menuButton_->height()))); });
  row->addWidget(menuButton_);

  caption_ = new QLabel(this);
  caption_->setObjectName(QStringLiteral("CaptionLabel"));
  caption_->setAccessibleName(ui::kAppTitle);
  // Only the weight: the face and size come from the window's text.
  QFont bold;
  bold.setBold(true);
  caption_->setFont(bold);
  row->addWidget(caption_, 1);

  min_ = AddButton(QStringLiteral("MinimiseButton"), ui::kMinimise);
  max_ = AddButton(QStringLiteral("MaximiseButton"), ui::kMaximise);
  rollUp_ = AddButton(QStringLiteral("RollUpButton"), ui::kRollUp);
  close_ = AddButton(QStringLiteral("CloseButton"), ui::kClose);
  for (QToolButton* b : {min_, max_, rollUp_, close_}) row->addWidget(b);
  connect(min_, &QToolButton::clicked, this, &TitleBar::minimiseRequested);
  // One button does both jobs, chosen by the maximised_ flag that UpdateButtons last stored.
  connect(max_, &QToolButton::clicked, this,
          [this] { maximised_ ? emit restoreRequested() : emit maximiseRequested(); });
  connect(rollUp_, &QToolButton::clicked, this, &TitleBar::rollUpRequested);
  connect(close_, &QToolButton::clicked, this, &TitleBar::closeRequested);

  // Starts with the icons and menu states of a normal window that is not rolled up.
  UpdateButtons(false, false);
}

// Larger text makes the bar taller, keeping the room the designed bar has around its caption; a
// change of the font asks the window's layout again by itself.
int TitleBar::BarHeight() const {
  // The designed height is a floor, so smaller text never makes the bar shorter than kHeight.
  return std::max(kHeight, fontMetrics().height() + kRoomAroundCaption);
}

QSize TitleBar::sizeHint() const {
  // Only the height is replaced; the width stays whatever the layout computes.
  return {QWidget::sizeHint().width(), BarHeight()};
}

QSize TitleBar::minimumSizeHint() const {
  return {QWidget::minimumSizeHint().width(), BarHeight()};
}

QToolButton* TitleBar::AddButton(const QString& objectName, const QString& hint) {
  auto* b = new QToolButton(this);
  b->setObjectName(objectName);
  // A dynamic property that sets the four caption buttons apart from the menu button.
  b->setProperty("captionButton", true);
  b->setToolTip(hint);
  b->setAccessibleName(hint);
  b->setFixedSize(22, 20);
  b->setIconSize(QSize(14, 14));
  // Reached by Tab like every other control, but a click leaves the focus where the user typed.
  b->setFocusPolicy(Qt::TabFocus);
  return b;
}

void TitleBar::UpdateButtons(bool maximised, bool rolledUp) {
  maximised_ = maximised;
  // The window icon is read again on each call, so a changed icon shows at the next state change.
  menuButton_->setIcon(window_->windowIcon());
  min_->setIcon(GlyphIcon(Glyph::Minimise));
  max_->setIcon(GlyphIcon(maximised ? Glyph::Restore : Glyph::Maximise));
  max_->setToolTip(maximised ? ui::kRestore : ui::kMaximise);
  max_->setAccessibleName(max_->toolTip());
  rollUp_->setIcon(GlyphIcon(rolledUp ? Glyph::Unroll : Glyph::RollUp));
  rollUp_->setToolTip(rolledUp ? ui::kRestore : ui::kRollUp);
  rollUp_->setAccessibleName(rollUp_->toolTip());
  close_->setIcon(GlyphIcon(Glyph::Close));
  // Restore is offered only when there is a state to leave: maximised or rolled up.
  restoreAction_->setEnabled(maximised || rolledUp);
  maximiseAction_->setEnabled(!maximised);
}

// The move begins only once the mouse is dragged: a move started at the press takes the pointer
// away from the window, and the second click of a double-click never arrives.
void TitleBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    // Only the press point is kept here; mouseMoveEvent starts the move.
    pressedAt_ = event->position().toPoint();
    event->accept();
    return;
  }
  if (event->button() == Qt::RightButton) {
    // A right click anywhere on the bar opens the same system menu at the pointer.
    menu_->exec(event->globalPosition().toPoint());
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}

void TitleBar::mouseMoveEvent(QMouseEvent* event) {
  // Without a kept press (already moved, released or double-clicked) or with the left button up,
  // the base class handles the move.
  if (!pressedAt_ || !(event->buttons() & Qt::LeftButton)) {
    QWidget::mouseMoveEvent(event);
    return;
  }
  // For example, with a start-drag distance of 10, a motion 4 right and 5 down (length 9) starts
  // nothing yet.
  if ((event->position().toPoint() - *pressedAt_).manhattanLength() <
      QApplication::startDragDistance())
    return;
  // Cleared first, so the rest of this drag cannot start a second move.
  pressedAt_.reset();
  if (startMove_) {
    startMove_();
  } else if (window_->windowHandle() != nullptr) {
    window_->windowHandle()->startSystemMove();
  }
  event->accept();
}

void TitleBar::mouseReleaseEvent(QMouseEvent* event) {
  // A release forgets the press, so later motion without a new press starts no move.
  if (event->button() == Qt::LeftButton) pressedAt_.reset();
  QWidget::mouseReleaseEvent(event);
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    // Forgets the first click's press, so motion after the double-click does not move the window
    // just maximised or restored.
    pressedAt_.reset();
    maximised_ ? emit restoreRequested() : emit maximiseRequested();
    event->accept();
  }
}

}  // namespace vd::app
