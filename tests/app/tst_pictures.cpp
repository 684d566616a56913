// Pictures drawn from vectors stay sharp on a scaled screen: they carry as many physical pixels as
// the screen's ratio asks for, while their logical size, and so the layout, stays as it was.
#include <QApplication>
#include <QImage>
#include <QtTest>
#include <functional>

#include "app/Looks.h"
#include "app/SplashForm.h"
#include "app/TitleBar.h"

namespace {

// Pixels that are not the background: proof that something was drawn over the whole scale.
int InkedPixels(const QPixmap& pixmap, QRgb background) {
  const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  int inked = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) inked += image.pixel(x, y) != background ? 1 : 0;
  return inked;
}

}  // namespace

class PicturesTest : public QObject {
  Q_OBJECT

 private slots:
  void picturesFollowTheRatio_data() {
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("plain screen") << 1.0;
    QTest::newRow("one and a half") << 1.5;
    QTest::newRow("double") << 2.0;
    QTest::newRow("triple") << 3.0;
  }

  void picturesFollowTheRatio() {
    QFETCH(qreal, ratio);
    struct Case {
      const char* name;
      std::function<QPixmap(qreal)> render;
      QSize logical;
      QRgb background;
    };
    const auto glyph = [](vd::app::CaptionGlyph g) {
      return [g](qreal r) { return vd::app::CaptionGlyphPixmap(g, r); };
    };
    const Case cases[] = {
        {"logo", [](qreal r) { return vd::app::LogoPixmap(r); }, QSize(350, 100),
         qRgb(255, 255, 255)},
        {"close glyph", glyph(vd::app::CaptionGlyph::Close), QSize(24, 24), qRgba(0, 0, 0, 0)},
        {"restore glyph", glyph(vd::app::CaptionGlyph::Restore), QSize(24, 24), qRgba(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
      const QPixmap pixmap = c.render(ratio);
      QVERIFY2(qFuzzyCompare(pixmap.devicePixelRatio(), ratio), c.name);
      QCOMPARE(pixmap.size(), (QSizeF(c.logical) * ratio).toSize());
      QCOMPARE(pixmap.deviceIndependentSize().toSize(), c.logical);
      // The drawing fills the enlarged pixmap, not only its top-left logical corner: the inked
      // area grows with the square of the ratio.
      const double inkRatio = double(InkedPixels(pixmap, c.background)) /
                              double(InkedPixels(c.render(1.0), c.background));
      QVERIFY2(inkRatio > ratio * ratio * 0.6 && inkRatio < ratio * ratio * 1.6, c.name);
    }
  }

  // This program runs with the whole application scaled by two.
  void splashLogoIsSharpAtDoubleScale() {
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
    vd::app::TSplashForm splash;
    QCOMPARE(splash.size(), QSize(350, 100));
    const QPixmap logo = splash.logo();
    QCOMPARE(logo.devicePixelRatio(), 2.0);
    QCOMPARE(logo.size(), QSize(700, 200));
    QCOMPARE(logo.deviceIndependentSize().toSize(), QSize(350, 100));
  }

  void captionGlyphsAreSharpAtDoubleScale() {
    QWidget window;
    vd::app::TitleBar bar(&window);
    auto* close = bar.findChild<QToolButton*>(QStringLiteral("CloseButton"));
    QVERIFY(close != nullptr);
    QCOMPARE(close->iconSize(), QSize(14, 14));
    const QList<QSize> sizes = close->icon().availableSizes();
    QVERIFY2(sizes.contains(QSize(48, 48)), "no glyph drawn at twice the size");
  }
};

int main(int argc, char** argv) {
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication app(argc, argv);
  PicturesTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_pictures.moc"
