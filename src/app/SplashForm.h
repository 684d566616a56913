// The splash window: the logo, borderless and centred, over the main window while the directory
// loads. The load blocks the event loop, so the logo is painted once, at once, before it starts.
#pragma once

#include <QLabel>
#include <QWidget>

namespace vd::app {

class TSplashForm final : public QWidget {
  Q_OBJECT
 public:
  explicit TSplashForm(QWidget* parent = nullptr);

  // Shows the window and paints the logo before returning.
  void ShowAndPaint();

  // The logo as the window's description holds it (the about page takes a copy).
  QPixmap logo() const { return LogoImage->pixmap(); }

  QLabel* LogoImage;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace vd::app
