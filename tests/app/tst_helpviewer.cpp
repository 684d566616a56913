// Help through the desktop's handler, and our own viewer whenever that handler fails.
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include "MinimalPlatform.h"
#include "app/Help.h"

using namespace vd::app;

class HelpViewerTest : public QObject {
  Q_OBJECT
 private slots:
  void failingHandlerOpensOurViewer_data();
  void failingHandlerOpensOurViewer();
};

void HelpViewerTest::failingHandlerOpensOurViewer_data() {
  QTest::addColumn<QString>("handler");
  QTest::addColumn<bool>("ownViewer");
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

QTEST_MAIN(HelpViewerTest)
#include "tst_helpviewer.moc"
