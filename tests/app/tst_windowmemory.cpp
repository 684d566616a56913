// What the window remembers between sessions: place, size, maximised state, column widths, the
// lists' orders, the last page and the text size. Written once a change has settled, read back
// by the next start; damaged values fall back without a word.
#include <QHeaderView>
#include <QScreen>
#include <QTest>
#include <algorithm>

#include "FakeDirectory.h"
#include "MinimalPlatform.h"
#include "app/WindowMemory.h"

using namespace vd::app;
using namespace vd::app::test;

namespace {

int Written(const FakeSettingsStore& store, const std::string& name) {
  return static_cast<int>(std::count(store.log.begin(), store.log.end(), name));
}

void Settle(Harness& h) {
  QTRY_VERIFY(!h.form->memory()->settleTimer()->isActive());
}

}  // namespace

class WindowMemoryTest : public QObject {
  Q_OBJECT
 private slots:
  void nextStartComesBackAsLeft();
  void aDragWritesOnceItSettles();
  void specifiedValuesKeepTheirOwnRules();
  void damagedValuesFallBackSilently_data();
  void damagedValuesFallBackSilently();
};

void WindowMemoryTest::nextStartComesBackAsLeft() {
  VD_SKIP_ON_MINIMAL_PLATFORM(vd::app::test::kSmallScreen);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect placed(screen.x() + 5, screen.y() + 20, 780, 540);
  std::map<std::string, std::uint32_t> stored;
  {
    Harness h;
    h.Start();
    h.form->setGeometry(placed);
    h.form->ButtonBarItemClick(1);
    h.form->OrgResultsColumnClick(3);
    h.form->SetTextSize(115);
    h.form->OrgSheet->view()->horizontalHeader()->resizeSection(2, 233);
    Settle(h);
    stored = h.store.values;
  }
  Harness next(stored);
  QCOMPARE(next.form->geometry(), placed);
  QCOMPARE(next.form->orgSortMode(), 3);
  QCOMPARE(next.form->OrgSheet->view()->horizontalHeader()->sortIndicatorSection(), 3);
  QCOMPARE(next.form->OrgSheet->view()->horizontalHeader()->sectionSize(2), 233);
  QCOMPARE(next.form->textSize(), 115);
  QCOMPARE(next.form->SettingsPage->textSizeBox()->currentText(), QStringLiteral("115 %"));
  next.Start();
  // The last page opens once the directory is there, and its list comes in the kept order.
  QCOMPARE(next.form->PageControl->currentWidget(), next.form->OrgSheet);
  QVERIFY(next.form->ButtonBarItems[1]->isChecked());
  QCOMPARE(next.dir.lastOrgMode, 3);
  QCOMPARE(next.form->OrgSheet->model()->rowCount(), 3);

  // Maximised comes back maximised, with the normal size kept for restoring.
  stored["WindowMaximized"] = 1;
  Harness maximised(stored);
  maximised.Start();
  QVERIFY(maximised.form->isMaximized());
}

void WindowMemoryTest::aDragWritesOnceItSettles() {
  Harness h;
  h.Start();
  Settle(h);
  h.store.log.clear();
  for (int step = 1; step <= 10; ++step) h.form->resize(780 + step * 5, 520);
  QCOMPARE(Written(h.store, "WindowWidth"), 0);
  Settle(h);
  QCOMPARE(Written(h.store, "WindowWidth"), 1);
  QCOMPARE(h.store.values.at("WindowWidth"), 830u);
  // What did not change is not written again.
  QCOMPARE(Written(h.store, "LastPage"), 0);
  QCOMPARE(Written(h.store, "TextSize"), 0);
}

void WindowMemoryTest::specifiedValuesKeepTheirOwnRules() {
  // Only the new values are stored: the look and the keyboard option are read as both or neither.
  Harness h({{"WindowWidth", 900}, {"LastPage", 2}, {"TextSize", 115}});
  QCOMPARE(h.form->settings().SkinNum, 1u);
  QCOMPARE(h.form->settings().RussianKb, 1u);
  h.Start();
  h.form->resize(840, 530);
  Settle(h);
  // The window's own remembering never writes the two specified values; ApplySettings alone does.
  const auto isSpecified = [](const std::string& n) { return n == "SkinNum" || n == "RussianKb"; };
  const auto firstNew = std::find_if_not(h.store.log.begin(), h.store.log.end(), isSpecified);
  QVERIFY(firstNew != h.store.log.end());
  QVERIFY(std::none_of(firstNew, h.store.log.end(), isSpecified));
}

void WindowMemoryTest::damagedValuesFallBackSilently_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<quint32>("value");
  QTest::addRow("width zero") << "WindowWidth" << 0u;
  QTest::addRow("width absurd") << "WindowWidth" << 0x7fffffffu;
  QTest::addRow("far off every screen") << "WindowLeft" << 100000u;
  QTest::addRow("left of every screen") << "WindowLeft" << static_cast<quint32>(-5000);
  QTest::addRow("maximised neither 0 nor 1") << "WindowMaximized" << 7u;
  QTest::addRow("page past the last") << "LastPage" << 9u;
  QTest::addRow("the help page") << "LastPage" << 5u;
  QTest::addRow("residential order of no column") << "FlatSortMode" << 3u;
  QTest::addRow("organisation order zero") << "OrgSortMode" << 0u;
  QTest::addRow("column width zero") << "FlatUserColumn2" << 0u;
  QTest::addRow("column width absurd") << "OrgUserColumn1" << 999999u;
  QTest::addRow("text size not offered") << "TextSize" << 120u;
}

void WindowMemoryTest::damagedValuesFallBackSilently() {
  QFETCH(QString, name);
  QFETCH(quint32, value);
  Harness fresh;
  const QRect designed = fresh.form->geometry();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  std::map<std::string, std::uint32_t> stored = {
      {"WindowLeft", static_cast<std::uint32_t>(screen.x() + 10)},
      {"WindowTop", static_cast<std::uint32_t>(screen.y() + 10)},
      {"WindowWidth", 780},
      {"WindowHeight", 540},
      {"FlatUserColumn0", 60},
      {"FlatUserColumn1", 70},
      {"FlatUserColumn2", 210},
      {"FlatUserColumn3", 300},
      {"OrgUserColumn0", 60},
      {"OrgUserColumn1", 70},
      {"OrgUserColumn2", 190},
      {"OrgUserColumn3", 90},
      {"OrgUserColumn4", 300}};
  stored[name.toStdString()] = value;
  Harness h(stored);
  h.Start();
  const bool geometryDamaged =
      name.startsWith(QStringLiteral("Window")) && name != "WindowMaximized";
  // The minimal platform's one screen (240 x 320) holds no stored place; the rest still counts.
  if (QGuiApplication::platformName() != QLatin1String("minimal")) {
    QCOMPARE(h.form->geometry(),
             geometryDamaged ? designed : QRect(screen.x() + 10, screen.y() + 10, 780, 540));
  }
  QVERIFY(!h.form->isMaximized());
  QCOMPARE(h.form->PageControl->currentWidget(), h.form->FlatSheet);
  QCOMPARE(h.form->flatSortMode(), 1);
  QCOMPARE(h.form->orgSortMode(), 1);
  QCOMPARE(h.form->textSize(), 100);
  const QHeaderView* flat = h.form->FlatSheet->view()->horizontalHeader();
  const QHeaderView* org = h.form->OrgSheet->view()->horizontalHeader();
  // The phone is never narrower than its caption and its numbers need.
  const int phoneWhole = std::max(
      org->sectionSizeHint(1),
      static_cast<const QAbstractItemView*>(h.form->OrgSheet->view())->sizeHintForColumn(1));
  QVERIFY(org->sectionSize(1) >= phoneWhole);
  QVERIFY(h.failures.empty());
  // The widths themselves need lists with room for them.
  VD_SKIP_ON_MINIMAL_PLATFORM(kSmallScreen);
  // One damaged width sends that list back to its designed widths; the other list keeps its own.
  QCOMPARE(flat->sectionSize(2), name.startsWith(QStringLiteral("FlatUserColumn")) ? 200 : 210);
  QCOMPARE(org->sectionSize(1),
           std::max(name.startsWith(QStringLiteral("OrgUserColumn")) ? 65 : 70, phoneWhole));
}

QTEST_MAIN(WindowMemoryTest)
#include "tst_windowmemory.moc"
