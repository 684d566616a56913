// The window's layout: the caption bar over the navigation bar and the pages, the designed and
// least sizes, and the fit on the screen. Qt's layouts place every part; the window only decides
// its border and how small it may get on the screen it is on.
#include <QBoxLayout>
#include <QEvent>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "app/MainForm.h"
#include "app/ScreenFit.h"

namespace vd::app {

namespace {

constexpr int kBorder = SkinnedFrame::kBorder;
constexpr int kClientWidth = 761;
constexpr int kClientHeight = 501;
constexpr int kMinWidth = 770;
constexpr int kMinHeight = 350;

}  // namespace

void TSingleForm::BuildFrameLayout() {
  // Caption bar on top; under it the navigation bar at the width its items need, the pages taking
  // the rest. The window's least size is set by UpdateMinimumSize, which may let it be smaller than
  // the layout would like on a small screen.
  auto* column = new QVBoxLayout(this);
  column->setSizeConstraint(QLayout::SetNoConstraint);
  column->setSpacing(0);
  column->addWidget(Caption);
  column->addWidget(body_, 1);
  auto* row = new QHBoxLayout(body_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(buttonBar_);
  row->addWidget(PageControl, 1);
  ApplyFrameBorder();
}

void TSingleForm::ApplyFrameBorder() {
  // The skinned looks draw a resize border around the window; the system's frame is outside it.
  const int b = frame_->frameless() ? kBorder : 0;
  layout()->setContentsMargins(b, b, b, b);
  layout()->activate();
  FormResize();
}

void TSingleForm::ResizeToDesign() {
  const int extraW = frame_->frameless() ? 2 * kBorder : 0;
  const int extraH = frame_->frameless() ? 2 * kBorder + Caption->sizeHint().height() : 0;
  resize(kClientWidth + extraW, kClientHeight + extraH);
}

void TSingleForm::FormResize() {
  // Each page has its layout; the page that shows is laid out now rather than at the next turn of
  // the event loop, and the others when they are shown.
  QWidget* page = PageControl->currentWidget();
  if (page != nullptr && page->layout() != nullptr) page->layout()->activate();
}

void TSingleForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FormResize();
}

bool TSingleForm::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  // A part of the window asked for another size (its text, font or look changed): the layout has
  // just taken it in, and the window's least size follows. A window that grew stays on the screen.
  if (event->type() == QEvent::LayoutRequest && UpdateMinimumSize()) KeepOnScreen();
  return handled;
}

QSize TSingleForm::DesignedMinimumSize() const {
  // What the layout needs (every navigation item in view with a glyph one can make out, the pages'
  // controls whole, whatever the text size), and never less than designed.
  const QSize needed = layout()->totalMinimumSize();
  if (frame_->frameless()) return needed.expandedTo({kMinWidth, kMinHeight});
  // The system draws the frame: the client may be as much smaller as the frame is thick, but never
  // so large that the first size would be refused.
  const QMargins m = FrameMargins();
  return needed.expandedTo({std::min(kMinWidth - m.left() - m.right(), kClientWidth),
                            std::min(kMinHeight - m.top() - m.bottom(), kClientHeight)});
}

QMargins TSingleForm::FrameMargins() const {
  if (frame_->frameless() || windowHandle() == nullptr) return {};
  return windowHandle()->frameMargins();
}

bool TSingleForm::UpdateMinimumSize() {
  if (frame_->rolledUp()) return false;
  QSize minimum = DesignedMinimumSize();
  if (const QScreen* screen = this->screen())
    minimum = PlaceOnScreen(screen->availableGeometry(), size(), minimum, FrameMargins()).minimum;
  if (minimum == minimumSize()) return false;
  // A window smaller than its new least size grows to it.
  setMinimumSize(minimum);
  return true;
}

void TSingleForm::KeepOnScreen() {
  if (frame_->rolledUp() || isMaximized()) return;
  const QScreen* screen = this->screen();
  if (screen != nullptr && !screen->availableGeometry().contains(frameGeometry())) FitOnScreen();
}

void TSingleForm::FitOnScreen() {
  const QScreen* screen = this->screen();
  if (screen == nullptr) return;
  const WindowPlacement place =
      PlaceOnScreen(screen->availableGeometry(), size(), DesignedMinimumSize(), FrameMargins());
  setMinimumSize(place.minimum);
  setGeometry(place.geometry);
}

}  // namespace vd::app
