// Pictures drawn from vectors stay sharp on a scaled screen: they carry as many physical pixels as
// the screen's ratio asks for, while their logical size, and so the layout, stays as it was. The
// window's icon comes from the installed icon theme when it has one.
#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

#include "FakeDirectory.h"
#include "app/CaptionGlyphs.h"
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

// An icon theme in `root` named `theme`; with `withIcon`, it holds the application's icon, a
// plain red square.
void WriteTheme(const QString& root, const QString& theme, bool withIcon) {
  QDir dir(root);
  QVERIFY(dir.mkpath(theme + QStringLiteral("/48x48/apps")));
  QFile index(dir.filePath(theme + QStringLiteral("/index.theme")));
  QVERIFY(index.open(QIODevice::WriteOnly));
  index.write("[Icon Theme]\nName=" + theme.toUtf8() +
              "\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\nType=Fixed\n");
  index.close();
  if (withIcon) {
    QPixmap red(48, 48);
    red.fill(Qt::red);
    QVERIFY(
        red.save(dir.filePath(theme + QStringLiteral("/48x48/apps/org.example.VarnelDialum.png"))));
  }
}

QImage Picture(const QIcon& icon) {
  return icon.pixmap(QSize(48, 48), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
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

  void windowIconComesFromTheThemeFirst_data() {
    QTest::addColumn<bool>("installed");
    QTest::newRow("theme has the icon") << true;
    QTest::newRow("theme lacks it: the application's own") << false;
  }

  void windowIconComesFromTheThemeFirst() {
    QFETCH(bool, installed);
    QTemporaryDir root;
    const QString theme = installed ? QStringLiteral("with") : QStringLiteral("without");
    WriteTheme(root.path(), theme, installed);
    QIcon::setThemeSearchPaths({root.path()});
    QIcon::setFallbackSearchPaths({});
    QIcon::setThemeName(theme);

    const QImage expected =
        installed ? Picture(QIcon(
                        QPixmap(root.filePath(theme + "/48x48/apps/org.example.VarnelDialum.png"))))
                  : Picture(vd::app::AppIcon());
    QVERIFY(!expected.isNull());
    QCOMPARE(Picture(vd::app::WindowIcon()), expected);
    vd::app::test::Harness h;
    QCOMPARE(Picture(h.form->windowIcon()), expected);
    QCOMPARE(expected.pixel(24, 24) == qRgb(255, 0, 0), installed);
  }
};

int main(int argc, char** argv) {
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication app(argc, argv);
  PicturesTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_pictures.moc"
