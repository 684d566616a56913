// How the result lists share their width among their columns: the rules as plain numbers, the
// fitter on a list of its own (texts measured in the list's font), the window's lists by their
// content in every look and text size on two small screens, which widths are remembered, and the
// whole row for those who cannot see or point at a cut cell.
#include <QAccessible>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <numeric>

#include "FakeDirectory.h"
#include "MinimalPlatform.h"
#include "WindowTestHelpers.h"
#include "app/ColumnFitter.h"
#include "app/ColumnShares.h"
#include "app/RowDelegate.h"
#include "app/TextWidths.h"

using namespace vd::app;
using namespace vd::app::test;

Q_DECLARE_METATYPE(std::vector<vd::app::ColumnNeed>)
Q_DECLARE_METATYPE(std::vector<int>)

namespace {

ColumnNeed Need(int whole, int caption, int wish, bool key = false, bool primary = false) {
  ColumnNeed n;
  n.primary = primary;
  n.whole = whole;
  n.caption = caption;
  n.floor = std::min(caption, 30);
  n.wish = wish;
  n.key = key;
  return n;
}

ColumnNeed UserSet(ColumnNeed n, bool held) {
  n.userSet = true;
  n.held = held;
  return n;
}

// What a column needs to show its caption and every row whole, as the list's own measuring
// (through the delegate that draws the rows) finds it.
int Whole(QTableView* view, int column) {
  return std::max(view->horizontalHeader()->sectionSizeHint(column),
                  static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(column));
}

void Settle(Harness& h) {
  QTRY_VERIFY(!h.form->memory()->settleTimer()->isActive());
}

std::vector<std::string> ColumnKeys(const FakeSettingsStore& store) {
  std::vector<std::string> names;
  for (const auto& [name, value] : store.values)
    if (name.find("Column") != std::string::npos) names.push_back(name);
  return names;
}

}  // namespace

class ColumnsTest : public QObject {
  Q_OBJECT
 private slots:
  void sharing_data();
  void sharing();
  void textWidthsFollowTheFont();  // and their cut forms
  void fitterMeasuresTheTextsInItsFont();
  void listsShareByTheirContent_data();
  void listsShareByTheirContent();
  void onlyWidthsTheUserSetAreRemembered();
  void wholeRowForThoseWhoCannotSeeIt();
};

void ColumnsTest::sharing_data() {
  QTest::addColumn<std::vector<ColumnNeed>>("columns");
  QTest::addColumn<int>("available");
  QTest::addColumn<std::vector<int>>("widths");
  // A residential list: running number, phone and name (keys), address (takes the rest).
  const std::vector<ColumnNeed> flat = {Need(45, 45, 65), Need(55, 50, 65, true, true),
                                        Need(90, 50, 200, true), Need(120, 45, 450)};
  QTest::newRow("room for every wish: designed widths, the rest to the last")
      << flat << 570 << std::vector<int>{65, 65, 200, 240};
  QTest::newRow("room short of the wishes: they grow in column order")
      << flat << 400 << std::vector<int>{65, 65, 150, 120};
  QTest::newRow("exactly the needs") << flat << 310 << std::vector<int>{45, 55, 90, 120};
  // The organisations' list: a department designed narrow but with a long text, beside a long
  // name and a long address. The widest non-key column gives first; the department keeps its
  // text while the address still has more than it.
  const std::vector<ColumnNeed> org = {Need(45, 45, 65), Need(55, 50, 65, true, true),
                                       Need(400, 90, 180, true), Need(150, 50, 80),
                                       Need(300, 45, 450)};
  QTest::newRow("the widest gives first") << org << 800 << std::vector<int>{45, 55, 400, 150, 150};
  QTest::newRow("then both, evenly") << org << 700 << std::vector<int>{45, 55, 400, 100, 100};
  QTest::newRow("non-keys down to their captions")
      << org << 600 << std::vector<int>{45, 55, 400, 50, 50};
  QTest::newRow("then to their floors, and the name last")
      << org << 500 << std::vector<int>{30, 55, 355, 30, 30};
  QTest::newRow("the name down to its caption")
      << org << 300 << std::vector<int>{30, 55, 155, 30, 30};
  QTest::newRow("the phone never cut: the list scrolls")
      << org << 150 << std::vector<int>{30, 55, 30, 30, 30};
  // The ordering column keeps its caption and arrow.
  std::vector<ColumnNeed> ordered = org;
  ordered[3].floor = ordered[3].caption;
  QTest::newRow("the ordering column stops at its caption")
      << ordered << 520 << std::vector<int>{30, 55, 355, 50, 30};
  // What the user set.
  std::vector<ColumnNeed> wide = flat;
  wide[0] = UserSet(wide[0], false);
  wide[0].wish = 150;
  QTest::newRow("a column the user widened gives back to its text first")
      << wide << 310 << std::vector<int>{45, 55, 90, 120};
  std::vector<ColumnNeed> held = flat;
  held[3] = Need(120, 45, 0);
  held[0] = UserSet(held[0], true);
  held[0].wish = 300;
  QTest::newRow("a held column keeps its width; the others stop at their captions")
      << held << 400 << std::vector<int>{300, 55, 90, 45};
  std::vector<ColumnNeed> narrowKey = flat;
  narrowKey[2] = UserSet(narrowKey[2], true);
  narrowKey[2].wish = 20;
  QTest::newRow("a key column is not dragged narrower than its text")
      << narrowKey << 570 << std::vector<int>{65, 65, 90, 350};
  std::vector<ColumnNeed> hidden = flat;
  hidden[2].hidden = true;
  QTest::newRow("a hidden column takes nothing")
      << hidden << 400 << std::vector<int>{65, 65, 0, 270};
}

void ColumnsTest::sharing() {
  QFETCH(std::vector<ColumnNeed>, columns);
  QFETCH(int, available);
  QFETCH(std::vector<int>, widths);
  const std::vector<int> shared = ShareWidth(columns, available);
  QCOMPARE(shared, widths);
}

void ColumnsTest::textWidthsFollowTheFont() {
  TextWidths widths;
  QFont small = QApplication::font();
  small.setPixelSize(10);
  QFont large = small;
  large.setPixelSize(30);
  const QString text = QStringLiteral("ЗАВЕДУЮЩАЯ");
  const int atSmall = widths.Of(small, text);
  QCOMPARE(atSmall, QFontMetrics(small).horizontalAdvance(text));
  // Kept widths of one font are never given for another.
  QCOMPARE(widths.Of(large, text), QFontMetrics(large).horizontalAdvance(text));
  QVERIFY(widths.Of(large, text) > atSmall);
  QCOMPARE(widths.Of(small, text), atSmall);
  // Cut forms: the text whole where it fits, cut as the font cuts it, again for another width.
  const QFontMetrics metrics(small);
  QCOMPARE(widths.Elided(small, text, atSmall + 1), text);
  for (const int width : {atSmall / 2, atSmall / 3, atSmall / 2}) {
    QCOMPARE(widths.Elided(small, text, width), metrics.elidedText(text, Qt::ElideRight, width));
    QVERIFY(widths.Elided(small, text, width) != text);
  }
  QCOMPARE(widths.Elided(large, text, atSmall),
           QFontMetrics(large).elidedText(text, Qt::ElideRight, atSmall));
}

// The fitter on a list of its own: each column as wide as its longest text or its caption, the
// key column whole, and again after the font grows.
void ColumnsTest::fitterMeasuresTheTextsInItsFont() {
  QStandardItemModel model(0, 3);
  model.setHorizontalHeaderLabels({"№", QStringLiteral("Имя"), QStringLiteral("Адрес")});
  const QStringList names = {QStringLiteral("ИВАНОВ"), QStringLiteral("КОНСТАНТИНОПОЛЬСКИЙ"),
                             QStringLiteral("ЛИ")};
  for (int r = 0; r < names.size(); ++r)
    model.appendRow({new QStandardItem(QString::number(r + 1)), new QStandardItem(names[r]),
                     new QStandardItem(QStringLiteral("ГОРОД, ЛЕСНАЯ 1"))});
  QTableView view;
  view.setModel(&model);
  view.setItemDelegate(new RowDelegate(&view));
  view.setShowGrid(false);
  view.horizontalHeader()->setStretchLastSection(false);
  view.resize(900, 300);
  auto* fitter = new ColumnFitter(&view);
  fitter->setKeyColumns({1});
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  const auto check = [&] {
    QHeaderView* header = view.horizontalHeader();
    const int name = header->sectionSize(1);
    QVERIFY2(name >= Whole(&view, 1), qPrintable(QString::number(name)));
    QVERIFY(name >= RowDelegate::CellWidth(view.fontMetrics().horizontalAdvance(names[1])));
    QCOMPARE(header->length(), view.viewport()->width());
  };
  check();
  QFont larger = view.font();
  larger.setPointSizeF(larger.pointSizeF() * 2);
  view.setFont(larger);
  fitter->Fit();
  check();
  // A new row longer than any before widens its column at the next list.
  model.appendRow(
      {new QStandardItem("4"), new QStandardItem(names[1] + names[1]), new QStandardItem("X")});
  fitter->Fit();
  check();
}

void ColumnsTest::listsShareByTheirContent_data() {
  QTest::addColumn<int>("look");
  QTest::addColumn<int>("size");
  QTest::addColumn<QSize>("screen");
  for (const QSize screen : {QSize(1024, 600), QSize(1366, 768)})
    for (int look = 1; look <= 5; ++look)
      for (const int size : {100, 150, 200})
        QTest::addRow("look %d at %d%% on %dx%d", look, size, screen.width(), screen.height())
            << look << size << screen;
}

// Every list of the window at the size of a small screen: where the texts fit, every column
// shows its caption and texts whole; where they do not, no column is wider than its texts while
// another is cut, the key columns are whole, and no sideways scroll bar is needed.
void ColumnsTest::listsShareByTheirContent() {
  VD_SKIP_ON_MINIMAL_PLATFORM(vd::app::test::kSmallScreen);
  QFETCH(int, look);
  QFETCH(int, size);
  QFETCH(QSize, screen);
  Harness h(
      {{"SkinNum", std::uint32_t(look)}, {"RussianKb", 0}, {"TextSize", std::uint32_t(size)}});
  h.Start();
  h.form->resize(screen);
  for (int item = 0; item < 4; ++item) {
    h.form->ButtonBarItemClick(item);
    QCoreApplication::processEvents();
    QTableView* view = PageOf(h, item)->view();
    QHeaderView* header = view->horizontalHeader();
    const std::vector<int> keys = item == 3 ? std::vector<int>{3} : std::vector<int>{1, 2};
    int needs = 0;
    int cut = -1;
    int spare = -1;
    for (int c = 0; c < header->count(); ++c) {
      needs += Whole(view, c);
      if (header->sectionSize(c) < Whole(view, c)) cut = c;
      if (header->sectionSize(c) > Whole(view, c) && c != header->count() - 1) spare = c;
    }
    const QString widths = [&] {
      QStringList parts;
      for (int c = 0; c < header->count(); ++c)
        parts.append(QStringLiteral("%1/%2").arg(header->sectionSize(c)).arg(Whole(view, c)));
      return QStringLiteral("page %1, widths/needs %2 in %3")
          .arg(item)
          .arg(parts.join(' '))
          .arg(view->viewport()->width());
    }();
    if (needs <= view->viewport()->width()) QVERIFY2(cut < 0, qPrintable(widths));
    if (cut >= 0) QVERIFY2(spare < 0, qPrintable(widths));
    // The number or the code always whole; the name cut only once the others are down to
    // their captions.
    QVERIFY2(header->sectionSize(keys.front()) >= Whole(view, keys.front()), qPrintable(widths));
    if (keys.size() > 1 && header->sectionSize(keys[1]) < Whole(view, keys[1])) {
      for (int c = 0; c < header->count(); ++c)
        if (std::find(keys.begin(), keys.end(), c) == keys.end())
          QVERIFY2(header->sectionSize(c) <= header->sectionSizeHint(c), qPrintable(widths));
    }
    QVERIFY2(view->horizontalScrollBar()->maximum() == 0, qPrintable(widths));
  }
}

void ColumnsTest::onlyWidthsTheUserSetAreRemembered() {
  std::map<std::string, std::uint32_t> stored;
  {
    Harness h;
    h.Start();
    // Something is written (the window's size), but no page's widths: the user set none.
    h.form->resize(h.form->width() + 10, h.form->height());
    Settle(h);
    QVERIFY(h.store.values.count("WindowWidth") == 1);
    QCOMPARE(ColumnKeys(h.store), std::vector<std::string>{});
    // The user drags the department wider: that width alone is kept.
    h.form->ButtonBarItemClick(1);
    h.form->OrgSheet->view()->horizontalHeader()->resizeSection(3, 150);
    Settle(h);
    QCOMPARE(ColumnKeys(h.store), std::vector<std::string>{"OrgUserColumn3"});
    QCOMPARE(h.store.values.at("OrgUserColumn3"), 150u);
    stored = h.store.values;
  }
  // Widths an earlier version kept for every column are not restored.
  stored["FlatColumn2"] = 40;
  stored["OrgColumn3"] = 40;
  Harness next(stored);
  next.Start();
  // The stale 40 pixels are not taken; the name is whole where the screen leaves it room.
  const int nameWidth = next.form->FlatSheet->view()->horizontalHeader()->sectionSize(2);
  QVERIFY(nameWidth != 40);
  if (QGuiApplication::platformName() != QLatin1String("minimal")) {
    QVERIFY(nameWidth > Whole(next.form->FlatSheet->view(), 2) - 1);
  }
  next.form->ButtonBarItemClick(1);
  QCoreApplication::processEvents();
  QCOMPARE(next.form->OrgSheet->view()->horizontalHeader()->sectionSize(3), 150);
}

// A keyboard user reaches the whole row: as the accessible description of its cells, and as the
// hint over a cell of the current row or shown when the keyboard moves onto a row that is cut.
void ColumnsTest::wholeRowForThoseWhoCannotSeeIt() {
  Harness h;
  h.Start();
  QTableView* view = h.form->FlatSheet->view();
  const QString row = QStringLiteral("Телефон: 21234; Ф.И.О.: ИВАНОВ ИП; Адрес: ГОРОД, ЛЕСНАЯ 1");
  const QModelIndex cell = view->model()->index(0, 2);
  QCOMPARE(cell.data(Qt::AccessibleDescriptionRole).toString(), row);
  QCOMPARE(cell.data(Qt::ToolTipRole).toString(), row);
  QCOMPARE(cell.data(Qt::DisplayRole).toString(), QStringLiteral("ИВАНОВ ИП"));
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
  QVERIFY(list != nullptr && list->tableInterface() != nullptr);
  QAccessibleInterface* accessibleCell = list->tableInterface()->cellAt(0, 2);
  QVERIFY(accessibleCell != nullptr);
  QCOMPARE(accessibleCell->text(QAccessible::Description), row);

  // The hint of a whole cell: none, unless the cell is on the current row.
  QStyleOptionViewItem option;
  option.rect = QRect(0, 0, 400, 20);
  option.fontMetrics = view->fontMetrics();
  QCOMPARE(RowDelegate::HintFor(cell, {}, option), QString());
  QCOMPARE(RowDelegate::HintFor(cell, view->model()->index(0, 1), option), row);
  QCOMPARE(RowDelegate::HintFor(cell, view->model()->index(1, 1), option), QString());

  VD_SKIP_ON_MINIMAL_PLATFORM(vd::app::test::kNoHintWindow);
  // The address cut by the user: moving onto the row from the keyboard shows it whole.
  view->horizontalHeader()->resizeSection(2, 2000);
  h.form->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(h.form.get()));
  view->setFocus(Qt::TabFocusReason);
  QTRY_VERIFY(view->hasFocus());
  QTest::keyClick(view, Qt::Key_Down);
  QTRY_VERIFY(QToolTip::isVisible());
  QCOMPARE(QToolTip::text(), view->currentIndex().data(Qt::ToolTipRole).toString());
  QCOMPARE(view->currentIndex().row(), 1);
}

QTEST_MAIN(ColumnsTest)
#include "tst_columns.moc"
