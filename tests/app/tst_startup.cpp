// Start-up: the order of the start sequence behind the splash, and one running copy per user.
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "FakeDirectory.h"
#include "app/Looks.h"
#include "app/SingleInstance.h"
#include "support/Locations.h"

using namespace vd::app;
using namespace vd::app::test;

class StartupTest : public QObject {
  Q_OBJECT
 private slots:
  void startSequenceRunsInOrder();
  void lockAdmitsOneHolder();
  void lockNobodyHoldsIsTakenOver_data();
  void lockNobodyHoldsIsTakenOver();
  void secondCopyLeavesAtOnceWhileTheFirstRuns();
  void secondStartKnocksAtTheRunningCopy();
  void knockBringsTheWindowToTheFront();
};

void StartupTest::startSequenceRunsInOrder() {
  Harness h({{"SkinNum", 4}, {"RussianKb", 1}});
  QStringList events;
  h.dir.onLoad = [&] {
    events << QStringLiteral("load");
    // Everything the first showing does is in place before the load begins.
    QVERIFY(h.splash->isVisible());
    QCOMPARE(qApp->styleSheet(), SkinStyleSheet(4));
    QCOMPARE(h.store.values.at("SkinNum"), 4u);
    QVERIFY(!h.form->LayoutTimer->isActive());
    QVERIFY(!h.form->FStarted);
    QCOMPARE(h.form->FlatSheet->model()->rowCount(), 0);
  };
  QCOMPARE(h.form->flatSortMode(), 1);
  QCOMPARE(h.form->orgSortMode(), 1);
  QVERIFY(!h.form->FStarted);
  QVERIFY(!h.form->FApplyingSettings);
  QVERIFY(!h.form->StartTimer->isActive());
  QCOMPARE(h.store.writes, 0);

  h.form->show();
  // The residential page's show searched the still empty tables.
  QVERIFY(h.dir.flatSearches >= 1);
  QCOMPARE(h.form->FlatSheet->model()->rowCount(), 0);
  QVERIFY(h.form->StartTimer->isActive());
  QCOMPARE(h.form->StartTimer->interval(), 300);
  QVERIFY(h.form->StartTimer->isSingleShot());
  QVERIFY(!h.splash->isVisible());

  QElapsedTimer waited;
  waited.start();
  QTRY_VERIFY_WITH_TIMEOUT(h.form->FStarted, 5000);
  QVERIFY(waited.elapsed() >= 250);
  QCOMPARE(events, QStringList{QStringLiteral("load")});
  QCOMPARE(h.dir.loads, 1);
  QVERIFY(!h.splash->isVisible());
  QVERIFY(!h.form->StartTimer->isActive());
  QVERIFY(h.form->LayoutTimer->isActive());
  QCOMPARE(h.form->LayoutTimer->interval(), 100);
  QCOMPARE(h.form->FlatSheet->model()->rowCount(), 4);
  QCOMPARE(h.form->PageControl->currentWidget(), h.form->FlatSheet);
  QVERIFY(!h.form->AboutPage->logo()->pixmap().isNull());
  QVERIFY(h.failures.empty());
  // A later showing reloads nothing: the load runs only from the start timer.
  h.form->hide();
  h.form->show();
  QVERIFY(!h.form->StartTimer->isActive());
  QCOMPARE(h.dir.loads, 1);
}

void StartupTest::lockAdmitsOneHolder() {
#ifdef Q_OS_WIN
  QSKIP("the lock file and its socket are the Linux form; tst_windows_platform checks the mutex");
#endif
  QTemporaryDir dir;
  QVERIFY(InstanceLockPath(dir.path())
              .endsWith(QStringLiteral("/VarnelDialumUltraCoolHyperMutex.lock")));
  {
    SingleInstance first(dir.path());
    QVERIFY(first.Acquire());
    SingleInstance second(dir.path());
    QVERIFY(!second.Acquire());
  }
  SingleInstance after(dir.path());
  QVERIFY(after.Acquire());
}

void StartupTest::lockNobodyHoldsIsTakenOver_data() {
  QTest::addColumn<QByteArray>("contents");
  QTest::newRow("empty") << QByteArray();
  QTest::newRow("garbled") << QByteArray("\x01\xFFnot a lock at all");
  QTest::newRow("another machine's") << QByteArray("1\nvarnel-dialum\nsome-other-machine\n");
}

// A lock file that names no live holder on this machine blocks no start.
void StartupTest::lockNobodyHoldsIsTakenOver() {
  QFETCH(QByteArray, contents);
  QTemporaryDir dir;
  QFile lock(InstanceLockPath(dir.path()));
  QVERIFY(lock.open(QIODevice::WriteOnly));
  lock.write(contents);
  lock.close();
  SingleInstance first(dir.path());
  QVERIFY(first.Acquire());
  SingleInstance second(dir.path());
  QVERIFY(!second.Acquire());
  QVERIFY(second.HeldElsewhere());
}

void StartupTest::secondCopyLeavesAtOnceWhileTheFirstRuns() {
#ifdef Q_OS_WIN
  QSKIP("the lock file and its socket are the Linux form; tst_windows_platform checks the mutex");
#endif
  QTemporaryDir runtime, config, cache;
  QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
  env.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());

  QProcess first;
  first.setProcessEnvironment(env);
  first.start(QString::fromStdString(vd::test::Location("APP_EXE")), {});
  QVERIFY(first.waitForStarted(5000));
  const QString lock = InstanceLockPath(runtime.path());
  QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(lock), 10000);

  QProcess second;
  second.setProcessEnvironment(env);
  second.start(QString::fromStdString(vd::test::Location("APP_EXE")), {});
  QVERIFY(second.waitForFinished(10000));
  QCOMPARE(second.exitStatus(), QProcess::NormalExit);
  QCOMPARE(second.exitCode(), 0);
  QVERIFY(second.readAllStandardOutput().isEmpty());
  QCOMPARE(first.state(), QProcess::Running);

  first.kill();
  QVERIFY(first.waitForFinished(5000));
  // A copy that was killed leaves its lock behind; the next start takes it over.
  QProcess third;
  third.setProcessEnvironment(env);
  third.start(QString::fromStdString(vd::test::Location("APP_EXE")), {});
  QVERIFY(third.waitForStarted(5000));
  // Only the holder of the lock listens: an answer to a knock is the new copy running as the one.
  QTRY_VERIFY_WITH_TIMEOUT(SingleInstance(runtime.path()).KnockAtRunningCopy(500), 10000);
  QCOMPARE(third.state(), QProcess::Running);
  third.kill();
  QVERIFY(third.waitForFinished(5000));
}

QProcessEnvironment Private(const QString& runtime) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
  return env;
}

void StartupTest::secondStartKnocksAtTheRunningCopy() {
#ifdef Q_OS_WIN
  QSKIP("the lock file and its socket are the Linux form; tst_windows_platform checks the mutex");
#endif
  QTemporaryDir runtime;
  QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // A copy that was killed left its socket behind; the next holder of the lock takes it over.
  QFile stale(InstanceSocketPath(runtime.path()));
  QVERIFY(stale.open(QIODevice::WriteOnly));
  stale.close();

  SingleInstance first(runtime.path());
  QVERIFY(!first.Listen([] {}));  // only the holder of the lock listens
  QVERIFY(first.Acquire());
  int knocks = 0;
  QVERIFY(first.Listen([&knocks] { ++knocks; }));
  QCOMPARE(QFileInfo(InstanceSocketPath(runtime.path())).dir().path(),
           QFileInfo(InstanceLockPath(runtime.path())).dir().path());

  QProcess second;
  second.setProcessEnvironment(Private(runtime.path()));
  second.start(QString::fromStdString(vd::test::Location("APP_EXE")), {});
  QVERIFY(second.waitForStarted(5000));
  // The second copy waits for the answer, which this process gives from its event loop.
  QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 10000);
  QCOMPARE(second.exitStatus(), QProcess::NormalExit);
  QCOMPARE(second.exitCode(), 0);
  QCOMPARE(knocks, 1);

  // Another user's runtime folder holds another socket: nothing there reaches this copy.
  QTemporaryDir elsewhere;
  QVERIFY(!SingleInstance(elsewhere.path()).KnockAtRunningCopy(200));
  QCOMPARE(knocks, 1);
}

void StartupTest::knockBringsTheWindowToTheFront() {
  Harness h;
  h.Start();
  h.form->showMinimized();
  QVERIFY(h.form->isMinimized());
  h.form->BringToFront();
  QVERIFY(!h.form->isMinimized());
  QVERIFY(h.form->isVisible());
  // A maximised window comes back maximised.
  h.form->showMaximized();
  h.form->showMinimized();
  h.form->BringToFront();
  QVERIFY(h.form->isMaximized());
}

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
