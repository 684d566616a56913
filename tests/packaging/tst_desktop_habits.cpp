// Ctrl+C in a result list copies whole rows as tab-separated text; elsewhere it keeps its own
// meaning; the application names the desktop entry it belongs to.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

#include "app/DesktopHabits.h"

namespace {

// Every cell gets its own text in initTestCase, so each expected clipboard string can be written
// out by hand.
constexpr int kRows = 4;
constexpr int kColumns = 3;

// Cell(2, 1) gives "r2c1". Expected copies join a row's cells with tabs and end each row with a
// newline, as in "r2c0\tr2c1\tr2c2\n".
QString Cell(int row, int column) {
  return QStringLiteral("r%1c%2").arg(row).arg(column);
}

}  // namespace

class DesktopHabitsTest : public QObject {
  Q_OBJECT

 private:
  // model_ and view_ live as long as the test object, so every slot shares one view and each slot
  // must undo what earlier slots left selected or hidden.
  QStandardItemModel model_{kRows, kColumns};
  QTableView view_;

 private slots:
  void initTestCase() {
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c) model_.setItem(r, c, new QStandardItem(Cell(r, c)));
    view_.setModel(&model_);
    // Whole-row, extended selection is what lets the two-row case select rows 3 and 0 together.
    view_.setSelectionBehavior(QAbstractItemView::SelectRows);
    view_.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_.show();
    // Key clicks are sent only after the window is exposed, so the view can take focus and receive
    // them.
    QVERIFY(QTest::qWaitForWindowExposed(&view_));
    // Installed once, after the view exists and before any test slot runs; namesTheDesktopEntry
    // and every key-click case check its effects.
    vd::app::InstallDesktopHabits(*qApp);
  }

  void namesTheDesktopEntry() {
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.example.VarnelDialum"));
  }

  void copiesRows_data() {
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("hiddenColumn");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one row, every column") << QList<int>{2} << -1 << "r2c0\tr2c1\tr2c2\n";
    // Row 3 is selected before row 0, yet row 0 comes first in the text, so the copy follows model
    // order, not selection order.
    QTest::newRow("rows in list order, whatever the order of selection")
        << QList<int>{3, 0} << -1 << "r0c0\tr0c1\tr0c2\nr3c0\tr3c1\tr3c2\n";
    QTest::newRow("a hidden column stays out") << QList<int>{1} << 1 << "r1c0\tr1c2\n";
  }

  void copiesRows() {
    QFETCH(QList<int>, selected);
    QFETCH(int, hiddenColumn);
    QFETCH(QString, expected);
    // Every column's state is set on each run, so a column hidden by the previous data row shows
    // again; -1 hides none.
    for (int c = 0; c < kColumns; ++c) view_.setColumnHidden(c, c == hiddenColumn);
    view_.clearSelection();
    for (const int row : selected) {
      view_.selectionModel()->select(model_.index(row, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Seeding the clipboard first means a copy that did nothing fails the comparison instead of
    // matching a stale text.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    view_.setFocus();
    QTest::keyClick(&view_, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
  }

  // With nothing selected the row under the cursor is what the user means.
  void withoutSelectionCopiesTheCurrentRow() {
    for (int c = 0; c < kColumns; ++c) view_.setColumnHidden(c, false);
    view_.clearSelection();
    // NoUpdate makes row 1 current without selecting it, so the selection stays empty and
    // SelectedRowsText must fall back to the current row.
    view_.selectionModel()->setCurrentIndex(model_.index(1, 2), QItemSelectionModel::NoUpdate);
    QCOMPARE(vd::app::SelectedRowsText(view_), QStringLiteral("r1c0\tr1c1\tr1c2\n"));
  }

  void emptyListCopiesNothing() {
    // A model with columns but no rows; since there is nothing to copy, the clipboard must keep
    // its earlier text.
    QStandardItemModel empty(0, kColumns);
    QTableView view;
    view.setModel(&empty);
    view.show();
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
  }

  // A search field copies its own selected text, not a row.
  void fieldKeepsItsOwnCopy() {
    QLineEdit edit(QStringLiteral("ИВАНОВ"));
    edit.show();
    edit.setFocus();
    // Selects the first four characters; the line edit's own copy places exactly those on the
    // clipboard, not a row of any list.
    edit.setSelection(0, 4);
    QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ИВАН"));
  }
};

// Creates the application that qApp refers to and runs the private slots in the order they are
// declared.
QTEST_MAIN(DesktopHabitsTest)
#include "tst_desktop_habits.moc"
