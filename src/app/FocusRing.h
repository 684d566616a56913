// A ring drawn around whatever control has the keyboard focus, the same in every look: two pixels
// in the look's text colour with a pixel of the opposite lightness around them, so that it stands
// out on light and dark backgrounds alike. The looks' own focus marks are a one-pixel border at
// best, too faint for weak sight.
#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

namespace vd::app {

class FocusRing final : public QWidget {
  Q_OBJECT
 public:
  // Rings the focused controls inside `window`; the ring is a child of it, drawn on top.
  explicit FocusRing(QWidget* window);

  static constexpr int kWidth = 2;  // of the outer band
  static constexpr int kGap = 1;    // between the control and the ring

  // The control the ring surrounds now; null while the focus is elsewhere.
  QWidget* target() const { return target_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Follow(QWidget* focused);
  void Place();

  QWidget* window_;
  QPointer<QWidget> target_;
  // The target and the widgets it sits in: moving any of them (a panel centred anew) moves it.
  std::vector<QPointer<QWidget>> watched_;
};

}  // namespace vd::app
