// The remembered look and keyboard option: reading with its fallbacks, writing, the store on disk,
// and how the window applies and saves them.
#include <QCheckBox>
#include <QRadioButton>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

#include "FakeDirectory.h"
#include "WindowTestHelpers.h"
#include "app/Looks.h"
#include "app/QSettingsStore.h"

using namespace vd::app;
using namespace vd::app::test;

namespace {

// Clicks a radio item on its indicator, where the plain look also takes the click.
void ClickItem(Harness& h, int item) {
  QAbstractButton* b = h.form->SettingsPage->skinButtons()->button(item);
  // Where the style takes a click, within the button: on the minimal platform's small screen the
  // page, and the button with it, can be narrower than the indicator.
  QStyleOptionButton option;
  option.initFrom(b);
  const QRect where =
      b->style()->subElementRect(QStyle::SE_RadioButtonClickRect, &option, b) & b->rect();
  QTest::mouseClick(b, Qt::LeftButton, {}, where.center());
}

}  // namespace

class SettingsTest : public QObject {
  Q_OBJECT
 private slots:
  void loadSettings_data();
  void loadSettings();
  void saveWritesBothAndStopsWhenTheKeyCannotBeWritten();
  void qsettingsStoreReadsOnly32BitValues_data();
  void qsettingsStoreReadsOnly32BitValues();
  void qsettingsStoreRoundTrip();
  void qsettingsStoreLeavesWhatIsNoPlainFileAlone();
  void firstShowingWritesBothOnceAndFillsThePage();
  void skinGroupSwitchesLookAndPlainRemovesIt();
  void checkBoxRewritesBothAndKeepsTheLook();
  void failingStoreLeavesTheWindowWorking();
  void letterMatchingIsRememberedAndReachesTheDirectory();
};

void SettingsTest::loadSettings_data() {
  QTest::addColumn<int>("present");  // bit 0: SkinNum stored, bit 1: RussianKb stored
  QTest::addColumn<uint>("skin");
  QTest::addColumn<uint>("kb");
  QTest::addColumn<uint>("wantSkin");
  QTest::addColumn<uint>("wantKb");
  QTest::newRow("first run") << 0 << 0u << 0u << 1u << 1u;
  QTest::newRow("stored values kept") << 3 << 3u << 0u << 3u << 0u;
  QTest::newRow("plain look kept") << 3 << 5u << 1u << 5u << 1u;
  QTest::newRow("skin 0") << 3 << 0u << 0u << 1u << 0u;
  QTest::newRow("skin 6") << 3 << 6u << 0u << 1u << 0u;
  QTest::newRow("skin 0xFFFFFFFF") << 3 << 0xFFFFFFFFu << 0u << 1u << 0u;
  QTest::newRow("keyboard 2") << 3 << 4u << 2u << 4u << 1u;
  QTest::newRow("keyboard missing: both default") << 1 << 4u << 0u << 1u << 1u;
  QTest::newRow("skin missing: both default") << 2 << 4u << 0u << 1u << 1u;
}

void SettingsTest::loadSettings() {
  QFETCH(int, present);
  QFETCH(uint, skin);
  QFETCH(uint, kb);
  QFETCH(uint, wantSkin);
  QFETCH(uint, wantKb);
  FakeSettingsStore store;
  if (present & 1) store.values["SkinNum"] = skin;
  if (present & 2) store.values["RussianKb"] = kb;
  const Settings s = LoadSettings(store);
  QCOMPARE(s.SkinNum, wantSkin);
  QCOMPARE(s.RussianKb, wantKb);
}

void SettingsTest::saveWritesBothAndStopsWhenTheKeyCannotBeWritten() {
  FakeSettingsStore store;
  SaveSettings(store, Settings{4, 0});
  QCOMPARE(store.values.at("SkinNum"), 4u);
  QCOMPARE(store.values.at("RussianKb"), 0u);

  FakeSettingsStore refusing;
  refusing.failWrites = true;
  SaveSettings(refusing, Settings{2, 1});
  QCOMPARE(refusing.writes, 1);
  QVERIFY(refusing.values.empty());
}

void SettingsTest::qsettingsStoreReadsOnly32BitValues_data() {
  QTest::addColumn<QString>("stored");
  QTest::addColumn<bool>("readable");
  QTest::addColumn<uint>("value");
  // The registry keeps a value's type: a string there is never the 32-bit value, whatever it says.
#ifdef Q_OS_WIN
  constexpr bool kNumberTextReads = false;
#else
  constexpr bool kNumberTextReads = true;
#endif
  QTest::newRow("small") << "3" << kNumberTextReads << 3u;
  QTest::newRow("largest dword") << "4294967295" << kNumberTextReads << 0xFFFFFFFFu;
  QTest::newRow("negative as a registry int") << "-1" << kNumberTextReads << 0xFFFFFFFFu;
  QTest::newRow("wider than 32 bits") << "4294967296" << false << 0u;
  QTest::newRow("not a number") << "abc" << false << 0u;
}

void SettingsTest::qsettingsStoreReadsOnly32BitValues() {
  QFETCH(QString, stored);
  QFETCH(bool, readable);
  QFETCH(uint, value);
  {
    const auto raw = OpenUserSettings(TestSettingsPlace());
    raw->clear();
    raw->setValue(QStringLiteral("SkinNum"), stored);
    raw->sync();
  }
  QSettingsStore store(TestSettingsPlace());
  const auto got = store.ReadDword("SkinNum");
  QCOMPARE(got.has_value(), readable);
  if (readable) QCOMPARE(*got, value);
  QVERIFY(!store.ReadDword("RussianKb").has_value());
}

void SettingsTest::qsettingsStoreRoundTrip() {
  { OpenUserSettings(TestSettingsPlace())->clear(); }
  {
    QSettingsStore store(TestSettingsPlace());
    SaveSettings(store, Settings{3, 0});
  }
  QSettingsStore reread(TestSettingsPlace());
  const Settings s = LoadSettings(reread);
  QCOMPARE(s.SkinNum, 3u);
  QCOMPARE(s.RussianKb, 0u);
}

void SettingsTest::firstShowingWritesBothOnceAndFillsThePage() {
  Harness h({{"SkinNum", 3}, {"RussianKb", 0}});
  QCOMPARE(h.store.writes, 0);  // the constructor only reads
  h.form->show();
  // Filling the radio group and the check box raises their own events; the guard keeps them from
  // applying and saving a second time.
  QCOMPARE(h.store.writes, 2);
  QVERIFY(!h.form->FApplyingSettings);
  QCOMPARE(h.form->SettingsPage->itemIndex(), 2);
  QVERIFY(!h.form->SettingsPage->russKbCheck()->isChecked());
  QCOMPARE(qApp->styleSheet(), SkinStyleSheet(3));
  QVERIFY(h.form->StartTimer->isActive());
}

void SettingsTest::skinGroupSwitchesLookAndPlainRemovesIt() {
  Harness h;  // first run: nothing stored
  h.Start();
  QCOMPARE(h.store.values.at("SkinNum"), 1u);
  QCOMPARE(h.store.values.at("RussianKb"), 1u);
  QCOMPARE(qApp->styleSheet(), SkinStyleSheet(1));
  QVERIFY(h.form->skinnedFrame());
  h.form->ButtonBarItemClick(4);

  ClickItem(h, 4);
  QCOMPARE(h.form->settings().SkinNum, 5u);
  QVERIFY(qApp->styleSheet().isEmpty());
  QTRY_VERIFY(!h.form->skinnedFrame());
  QVERIFY(h.form->Caption->isHidden());
  QCOMPARE(h.store.values.at("SkinNum"), 5u);
  QVERIFY(QTest::qWaitForWindowExposed(h.form.get()));

  for (int item : {1, 2, 3, 0}) {
    ClickItem(h, item);
    QCOMPARE(h.form->settings().SkinNum, static_cast<std::uint32_t>(item + 1));
    QVERIFY(!qApp->styleSheet().isEmpty());
    QCOMPARE(qApp->styleSheet(), SkinStyleSheet(static_cast<std::uint32_t>(item + 1)));
    QTRY_VERIFY(h.form->skinnedFrame());
    QVERIFY(!h.form->Caption->isHidden());
    QCOMPARE(h.store.values.at("SkinNum"), static_cast<std::uint32_t>(item + 1));
    QVERIFY(QTest::qWaitForWindowExposed(h.form.get()));
  }
  // The four looks differ from one another.
  QSet<QString> sheets;
  for (std::uint32_t n = 1; n <= 4; ++n) sheets.insert(SkinStyleSheet(n));
  QCOMPARE(sheets.size(), 4);
  QVERIFY(h.form->isVisible());
}

void SettingsTest::checkBoxRewritesBothAndKeepsTheLook() {
  Harness h({{"SkinNum", 2}, {"RussianKb", 1}});
  h.Start();
  h.form->ButtonBarItemClick(4);
  const int before = h.store.writes;
  QCheckBox* check = h.form->SettingsPage->russKbCheck();
  QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(7, check->height() / 2));
  QCOMPARE(h.form->settings().RussianKb, 0u);
  QCOMPARE(h.store.writes, before + 2);
  QCOMPARE(h.store.values.at("RussianKb"), 0u);
  QCOMPARE(h.store.values.at("SkinNum"), 2u);
  QCOMPARE(qApp->styleSheet(), SkinStyleSheet(2));
}

void SettingsTest::failingStoreLeavesTheWindowWorking() {
  Harness h;
  h.store.failWrites = true;
  h.Start();
  h.form->ButtonBarItemClick(4);
  ClickItem(h, 3);
  QCOMPARE(h.form->settings().SkinNum, 4u);
  QCOMPARE(qApp->styleSheet(), SkinStyleSheet(4));
  QVERIFY(h.store.values.empty());
  QVERIFY(h.failures.empty());
}

// A FIFO as the settings file would hold the start up before any window (holding the instance
// lock meanwhile); a link would be written through. Neither is opened: the store keeps nothing
// and says why.
void SettingsTest::qsettingsStoreLeavesWhatIsNoPlainFileAlone() {
#ifdef Q_OS_WIN
  QSKIP("the settings live in the registry on Windows");
#else
  QTemporaryDir config;
  const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  const QString file = config.filePath(QStringLiteral("VarnelDialum.conf"));
  const QString victim = config.filePath(QStringLiteral("victim"));
  QFile precious(victim);
  QVERIFY(precious.open(QIODevice::WriteOnly));
  precious.write("precious");
  precious.close();
  for (const bool fifo : {true, false}) {
    QFile::remove(file);
    if (fifo) {
      QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    } else {
      QVERIFY(QFile::link(victim, file));
    }
    QSettingsStore store;
    QVERIFY2(store.Problem().contains(file), qPrintable(store.Problem()));
    QVERIFY(!store.ReadDword("SkinNum"));
    QVERIFY(!store.WriteDword("SkinNum", 3));
  }
  QVERIFY(precious.open(QIODevice::ReadOnly));
  QCOMPARE(precious.readAll(), QByteArray("precious"));
  if (saved.isEmpty()) {
    qunsetenv("XDG_CONFIG_HOME");
  } else {
    qputenv("XDG_CONFIG_HOME", saved);
  }
#endif
}

// Е finds Ё unless the box is checked; the choice is kept under its own name, read at the next
// start, and the look-up pages search with it.
void SettingsTest::letterMatchingIsRememberedAndReachesTheDirectory() {
  std::map<std::string, std::uint32_t> kept;
  {
    Harness h({{"SkinNum", 1}, {"RussianKb", 1}});
    h.Start();
    QCheckBox* exact = h.form->SettingsPage->exactYoCheck();
    QVERIFY(!exact->isChecked());
    QVERIFY(!h.dir.exactLetters);
    h.dir.AddResidents(3);  // living in ПОСЁЛОК
    h.form->FlatSheet->fields()[3]->setText(QStringLiteral("ПОСЕЛОК"));
    QCOMPARE(h.form->FlatSheet->model()->rowCount(), 3);

    h.form->ButtonBarItemClick(4);
    QTest::mouseClick(exact, Qt::LeftButton, {}, QPoint(7, exact->height() / 2));
    QVERIFY(h.dir.exactLetters);
    QCOMPARE(h.store.values.at("ExactYo"), 1u);
    h.form->ButtonBarItemClick(0);
    h.form->FlatSheet->fields()[3]->setText(QStringLiteral("ПОСЕЛОК"));
    QCOMPARE(h.form->FlatSheet->model()->rowCount(), 0);
    kept = h.store.values;
  }
  Harness next(kept);
  QVERIFY(next.dir.exactLetters);
  QVERIFY(next.form->SettingsPage->exactYoCheck()->isChecked());
  QCOMPARE(next.form->settings().SkinNum, 1u);
}

QTEST_MAIN(SettingsTest)
#include "tst_settings.moc"
