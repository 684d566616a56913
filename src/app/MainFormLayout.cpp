// The window's layout: the places of the caption bar, the navigation bar and the pages, the
// designed and minimum sizes, and the fit on the screen.
#include <QLayout>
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

void TSingleForm::ResizeToDesign() {
  const int extraW = frame_->frameless() ? 2 * kBorder : 0;
  const int extraH = frame_->frameless() ? 2 * kBorder + Caption->height() : 0;
  resize(kClientWidth + extraW, kClientHeight + extraH);
}

void TSingleForm::FormResize() {
  // Each page has its layout; the page that shows is laid out now rather than at the next turn of
  // the event loop, and the others when they are shown.
  QWidget* page = PageControl->currentWidget();
  if (page != nullptr && page->layout() != nullptr) page->layout()->activate();
}

void TSingleForm::PlaceChildren() {
  const int b = frame_->frameless() ? kBorder : 0;
  int top = b;
  if (frame_->frameless()) {
    Caption->setGeometry(b, b, std::max(0, width() - 2 * b), Caption->height());
    top += Caption->height();
  }
  const int bodyW = std::max(0, width() - 2 * b);
  const int bodyH = std::max(0, height() - top - b);
  body_->setGeometry(b, top, bodyW, bodyH);
  const int barW = buttonBar_->barWidth();
  buttonBar_->setGeometry(0, 0, barW, bodyH);
  buttonBar_->PlaceItems();
  PageControl->setGeometry(barW, 0, std::max(0, bodyW - barW), bodyH);
}

void TSingleForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceChildren();
  FormResize();
}

QSize TSingleForm::DesignedMinimumSize() const {
  // Every navigation item stays in view with a glyph one can make out, and the settings show their
  // texts whole, whatever the text size.
  const int navHeight = buttonBar_->neededHeight();
  const int contentWidth = buttonBar_->barWidth() + SettingsPage->neededWidth();
  if (frame_->frameless())
    return {std::max(kMinWidth, contentWidth + 2 * kBorder),
            std::max(kMinHeight, navHeight + Caption->height() + 2 * kBorder)};
  // The system draws the frame: the client may be as much smaller as the frame is thick, but never
  // so large that the first size would be refused.
  const QMargins m = FrameMargins();
  return {std::max(std::min(kMinWidth - m.left() - m.right(), kClientWidth), contentWidth),
          std::max(std::min(kMinHeight - m.top() - m.bottom(), kClientHeight), navHeight)};
}

QMargins TSingleForm::FrameMargins() const {
  if (frame_->frameless() || windowHandle() == nullptr) return {};
  return windowHandle()->frameMargins();
}

void TSingleForm::UpdateMinimumSize() {
  if (frame_->rolledUp()) return;
  QSize minimum = DesignedMinimumSize();
  if (const QScreen* screen = this->screen())
    minimum = PlaceOnScreen(screen->availableGeometry(), size(), minimum, FrameMargins()).minimum;
  setMinimumSize(minimum);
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
