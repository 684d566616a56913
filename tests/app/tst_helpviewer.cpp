// Help through the desktop's handler, and our own viewer whenever that handler fails.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

#include "MinimalPlatform.h"
#include "app/Help.h"

using namespace vd::app;

class HelpViewerTest : public QObject {
  Q_OBJECT
 private slots:
  void failingHandlerOpensOurViewer_data();
  void failingHandlerOpensOurViewer();
  void ourViewerFollowsTheTextSize();
  void ourViewerKeepsTheSizeAcrossLinks();
  void escClosesOurViewer();
};

void HelpViewerTest::failingHandlerOpensOurViewer_data() {
  QTest::addColumn<QString>("handler");
  QTest::addColumn<bool>("ownViewer");
  // The handler "true" exits with success and "false" with failure, and the third path cannot be
  // started; only the last two must open our own viewer.
  QTest::newRow("handler opens it") << "true" << false;
  QTest::newRow("handler fails") << "false" << true;
  QTest::newRow("no such handler") << "/nonexistent/handler" << true;
}

void HelpViewerTest::failingHandlerOpensOurViewer() {
  VD_SKIP_ON_MINIMAL_PLATFORM(
      "Windows opens the document with ShellExecute, not through a handler program");
  QFETCH(QString, handler);
  QFETCH(bool, ownViewer);
  QTemporaryDir dir;
  const std::string html = "<html><body><h1>Справка</h1></body></html>";
  // WriteHelpFile returns the written file's path, empty when writing fails.
  const QString path =
      WriteHelpFile({reinterpret_cast<const std::uint8_t*>(html.data()), html.size()}, dir.path());
  QVERIFY(!path.isEmpty());

  DesktopHelpOpener opener(handler);
  opener.Open(path);
  // The verdict on the handler is in once it has ended or failed to start.
  QTRY_COMPARE_WITH_TIMEOUT(opener.handlersRunning(), std::size_t{0}, 10000);
  QCOMPARE(opener.viewer() != nullptr, ownViewer);
  if (ownViewer) {
    QVERIFY(opener.viewer()->isVisible());
    QCOMPARE(opener.viewer()->source().toLocalFile(), path);
    QVERIFY(opener.viewer()->toPlainText().contains(QStringLiteral("Справка")));
  }
}

// The document sets its own sizes in pixels and points; the viewer grows every run of text.
void HelpViewerTest::ourViewerFollowsTheTextSize() {
  VD_SKIP_ON_MINIMAL_PLATFORM(
      "Windows opens the document with ShellExecute, not through a handler program");
  QTemporaryDir dir;
  const std::string html =
      "<html><head><style>body { font-size: 14px; } h1 { font-size: 20pt; }</style></head>"
      "<body><h1>Справка</h1><p>Текст</p></body></html>";
  const QString path =
      WriteHelpFile({reinterpret_cast<const std::uint8_t*>(html.data()), html.size()}, dir.path());
  // Each block's first fragment gives its font: here the h1 block, sized in points, and the
  // paragraph, sized in pixels.
  const auto sizes = [](const QTextBrowser* viewer) {
    QList<QFont> fonts;
    for (QTextBlock b = viewer->document()->begin(); b.isValid(); b = b.next())
      fonts.append(b.begin().fragment().charFormat().font());
    return fonts;
  };

  DesktopHelpOpener opener(QStringLiteral("false"));
  opener.Open(path);
  QTRY_VERIFY(opener.viewer() != nullptr && opener.viewer()->isVisible());
  const QList<QFont> designed = sizes(opener.viewer());
  QCOMPARE(designed.size(), 2);
  QVERIFY(designed[0].pointSizeF() > 0);
  // The paragraph keeps the 14 pixels the style sheet sets.
  QCOMPARE(designed[1].pixelSize(), 14);

  // Changed while it shows, and kept for the next opening.
  opener.followTextSize(150);
  QList<QFont> grown = sizes(opener.viewer());
  QCOMPARE(grown[0].pointSizeF(), designed[0].pointSizeF() * 1.5);
  QCOMPARE(grown[1].pixelSize(), 21);
  opener.followTextSize(200);
  // Reopening at 200 percent scales the document's own sizes, so 14 pixels become 28, not 150
  // percent of 200.
  opener.Open(path);
  QTRY_COMPARE(sizes(opener.viewer())[1].pixelSize(), 28);
  QCOMPARE(sizes(opener.viewer())[0].pointSizeF(), designed[0].pointSizeF() * 2);
  QVERIFY(opener.viewer()->toPlainText().contains(QStringLiteral("Текст")));
  // The second opening's handler has had its verdict too, and no process outlives the test.
  QTRY_COMPARE(opener.handlersRunning(), std::size_t{0});
}

// Following a link, and coming back, shows each document at the chosen size, grown once.
void HelpViewerTest::ourViewerKeepsTheSizeAcrossLinks() {
  VD_SKIP_ON_MINIMAL_PLATFORM(
      "Windows opens the document with ShellExecute, not through a handler program");
  QTemporaryDir dir;
  const std::string html =
      "<html><head><style>p { font-size: 14px; }</style></head>"
      "<body><p>Начало</p><p><a href=\"second.html\">Дальше</a></p></body></html>";
  const QString path =
      WriteHelpFile({reinterpret_cast<const std::uint8_t*>(html.data()), html.size()}, dir.path());
  {
    QFile second(QDir(dir.path()).filePath(QStringLiteral("second.html")));
    QVERIFY(second.open(QIODevice::WriteOnly));
    second.write(
        "<html><head><style>p { font-size: 10px; }</style></head>"
        "<body><p>Продолжение</p></body></html>");
  }
  // The pixel size of the first paragraph's first fragment.
  const auto firstSize = [](const QTextBrowser* viewer) {
    return viewer->document()->begin().begin().fragment().charFormat().font().pixelSize();
  };

  DesktopHelpOpener opener(QStringLiteral("false"));
  // The size is set before the first opening, so the viewer shows the first document already
  // grown.
  opener.followTextSize(150);
  opener.Open(path);
  QTRY_VERIFY(opener.viewer() != nullptr && opener.viewer()->isVisible());
  QTextBrowser* viewer = opener.viewer();
  QCOMPARE(firstSize(viewer), 21);
  // Where the link leads, as a click on it goes.
  viewer->setSource(viewer->source().resolved(QUrl(QStringLiteral("second.html"))));
  QVERIFY(viewer->toPlainText().contains(QStringLiteral("Продолжение")));
  QCOMPARE(firstSize(viewer), 15);
  // Going back shows 21 again: the first document is grown from its own 14 pixels, not grown a
  // second time.
  viewer->backward();
  QVERIFY(viewer->toPlainText().contains(QStringLiteral("Начало")));
  QCOMPARE(firstSize(viewer), 21);
  QTRY_COMPARE(opener.handlersRunning(), std::size_t{0});
}

void HelpViewerTest::escClosesOurViewer() {
  VD_SKIP_ON_MINIMAL_PLATFORM(
      "Windows opens the document with ShellExecute, not through a handler program");
  QTemporaryDir dir;
  const std::string html = "<html><body><p>Текст</p></body></html>";
  const QString path =
      WriteHelpFile({reinterpret_cast<const std::uint8_t*>(html.data()), html.size()}, dir.path());
  DesktopHelpOpener opener(QStringLiteral("false"));
  opener.Open(path);
  QTRY_VERIFY(opener.viewer() != nullptr && opener.viewer()->isVisible());
  QTRY_COMPARE(opener.handlersRunning(), std::size_t{0});
  // Keys reach a window's shortcuts once it is the active one.
  QVERIFY(QTest::qWaitForWindowActive(opener.viewer()));
  QTest::keyClick(opener.viewer(), Qt::Key_Escape);
  QVERIFY(!opener.viewer()->isVisible());
}

QTEST_MAIN(HelpViewerTest)
#include "tst_helpviewer.moc"
