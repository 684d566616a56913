// A load that fails: the window shows what the failure carries and the application ends with
// status 1. The last case ends every event loop of this program, so it runs last and alone here.
#include <QEventLoop>
#include <QTest>

#include "Answer.h"
#include "FakeDirectory.h"
#include "app/LoadFailure.h"
#include "common/FatalError.h"

using namespace vd::app;
using namespace vd::app::test;

// QTest runs private slots in the order they are declared, so defaultHandlerEndsWithStatusOne,
// declared last, runs after every other case of this file.
class LoadFailureTest : public QObject {
  Q_OBJECT
 private slots:
  void failureStopsTheStartSequence();
  void splashIsGoneBeforeTheBox_data();
  void splashIsGoneBeforeTheBox();
  void failureBox_data();
  void failureBox();
  void defaultHandlerEndsWithStatusOne();
};

void LoadFailureTest::failureStopsTheStartSequence() {
  Harness h;
  // Setting a failure on the fake directory makes the load fail inside Start; the harness records
  // the error instead of showing it, so the test can read its text and caption.
  h.dir.failure = vd::FatalError(vd::FatalCode::NotAnArchive);
  h.Start();
  QCOMPARE(h.failures.size(), std::size_t{1});
  QCOMPARE(QString::fromStdString(h.failures[0].what()), QStringLiteral("Not a CTXf archive!"));
  QCOMPARE(QString::fromStdString(h.failures[0].caption()), QStringLiteral("Fatal error!"));
  // After the failure the start sequence must not finish: the form is not marked started, the
  // layout timer is not running and the residential list holds no rows.
  QVERIFY(!h.form->FStarted);
  QVERIFY(!h.form->LayoutTimer->isActive());
  QCOMPARE(h.form->FlatSheet->model()->rowCount(), 0);
}

// The splash stays on top of everything; a box shown while it is up would hide under it.
void LoadFailureTest::splashIsGoneBeforeTheBox_data() {
  QTest::addColumn<bool>("outOfMemory");
  QTest::newRow("damaged payload") << false;
  QTest::newRow("out of memory") << true;
}

void LoadFailureTest::splashIsGoneBeforeTheBox() {
  QFETCH(bool, outOfMemory);
  Harness h;
  bool splashUpDuringLoad = false;
  // onLoad runs while the load is under way, so it can see whether the splash is up at that
  // moment. In the out-of-memory row it also throws std::bad_alloc from inside the load.
  h.dir.onLoad = [&] {
    splashUpDuringLoad = h.splash->isVisible();
    if (outOfMemory) throw std::bad_alloc();
  };
  h.dir.failure = vd::UserFacingError("База данных повреждена.",
                                      vd::MessageStyle{"Ошибка", vd::MessageIcon::Error, false});
  h.Start();
  QVERIFY(splashUpDuringLoad);
  QCOMPARE(h.failures.size(), std::size_t{1});
  // splashShownAtFailure is the splash's visibility as the harness saw it when the failure
  // arrived; it must already be hidden, whichever of the two rows failed.
  QVERIFY(!h.splashShownAtFailure);
}

void LoadFailureTest::failureBox_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<bool>("errorIcon");
  QTest::addColumn<bool>("topMost");
  QTest::newRow("archive reader") << "Header damage encountered!"
                                  << "Fatal error!" << true << true;
  QTest::newRow("payload check") << "Ошибка чтения данных"
                                 << "Ошибка" << true << false;
  QTest::newRow("unpacking") << "Ошибка распаковки"
                             << "Ошибка" << false << false;
}

void LoadFailureTest::failureBox() {
  QFETCH(QString, text);
  QFETCH(QString, caption);
  QFETCH(bool, errorIcon);
  QFETCH(bool, topMost);
  const vd::UserFacingError error(
      text.toStdString(),
      vd::MessageStyle{caption.toStdString(),
                       errorIcon ? vd::MessageIcon::Error : vd::MessageIcon::None, topMost});
  SeenBox seen;
  // The answer is queued before ShowLoadFailure because the box is answered while that call runs;
  // seen then holds what the box showed.
  AnswerNextBox(QMessageBox::Ok, &seen);
  ShowLoadFailure(error);
  QVERIFY(seen.seen);
  QCOMPARE(seen.text, text);
  QCOMPARE(seen.title, caption);
  // MessageIcon::Error must come out as QMessageBox::Critical and MessageIcon::None as NoIcon; the
  // style's last field becomes the box's stay-on-top flag.
  QCOMPARE(seen.icon, errorIcon ? QMessageBox::Critical : QMessageBox::NoIcon);
  QCOMPARE(seen.onTop, topMost);
}

void LoadFailureTest::defaultHandlerEndsWithStatusOne() {
  FakeDirectory dir;
  dir.failure = vd::FatalError(vd::FatalCode::UnexpectedEof);
  FakeSettingsStore store;
  RecordingHelpOpener help;
  FormServices services;
  services.directory = &dir;
  services.settings = &store;
  services.help = &help;
  // The form is built by hand rather than through Harness, so no recorder replaces the default
  // failure handler, which shows the box and ends the event loop.
  TSingleForm form(services);
  TSplashForm splash;
  form.setSplash(&splash);
  SeenBox seen;
  AnswerNextBox(QMessageBox::Ok, &seen);
  QEventLoop loop;
  form.show();
  // Showing the form sets off the start sequence; exec returns the status the default handler ends
  // the loop with, 1 for this failure.
  const int status = loop.exec();
  QCOMPARE(status, 1);
  QVERIFY(seen.seen);
  QCOMPARE(seen.text, QStringLiteral("Unexpected end of file!"));
  QVERIFY(!form.FStarted);
}

QTEST_MAIN(LoadFailureTest)
#include "tst_loadfailure.moc"
