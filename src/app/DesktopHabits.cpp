/*
 * Makes Ctrl+C in any table view copy whole rows, and names the desktop entry the window belongs
 * to. An application-wide filter catches Copy key presses aimed at a table view, asks
 * SelectedRowsText for the selected rows as tab-separated lines, and puts that text on the
 * clipboard. ColumnCopied decides which columns a copied row carries.
 */
#include "app/DesktopHabits.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QStringList>
#include <QTableView>
#include <algorithm>

#include "app/ResultModel.h"

namespace vd::app {

namespace {

// Watches key presses application-wide, so that every result list gets the habit without the
// window having to know about it.
class CopyRowsFilter final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Installed on the application, the filter sees the events of every object, so anything but a
    // key press passes straight on.
    if (event->type() != QEvent::KeyPress) return false;
    if (!static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) return false;
    const auto* view = qobject_cast<const QTableView*>(watched);
    // Only table views are handled; any other widget keeps its own Copy.
    if (view == nullptr) return false;
    const QString text = SelectedRowsText(*view);
    // With nothing to copy the key is passed on, so the view's own handling still runs.
    if (text.isEmpty()) return false;
    QGuiApplication::clipboard()->setText(text);
    // Consuming the key keeps the view from also copying its single current cell.
    return true;
  }
};

// A copied row carries the entry's data: hidden columns and the running number stay out.
bool ColumnCopied(const QAbstractItemView& view, int column) {
  // The model marks the running-number column through this header role.
  if (view.model()->headerData(column, Qt::Horizontal, kRunningNumberRole).toBool()) return false;
  const auto* table = qobject_cast<const QTableView*>(&view);
  // A view that is not a table has no hidden columns here, so only the running number is left out.
  return table == nullptr || !table->isColumnHidden(column);
}

}  // namespace

QString SelectedRowsText(const QAbstractItemView& view) {
  const QAbstractItemModel* model = view.model();
  if (model == nullptr) return {};
  QList<int> rows;
  if (const QItemSelectionModel* selection = view.selectionModel()) {
    // selectedIndexes gives one index per selected cell, so a row with three selected cells
    // appears three times until the sort and unique below.
    for (const QModelIndex& index : selection->selectedIndexes()) rows.append(index.row());
  }
  if (rows.isEmpty() && view.currentIndex().isValid()) rows.append(view.currentIndex().row());
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());

  QString text;
  for (const int row : rows) {
    QStringList cells;
    for (int column = 0; column < model->columnCount(); ++column) {
      if (ColumnCopied(view, column)) cells.append(model->index(row, column).data().toString());
    }
    text += cells.join(QLatin1Char('\t'));
    text += QLatin1Char('\n');
  }
  return text;
}

// The filter is a child of app, so app deletes it.
void InstallDesktopHabits(QApplication& app) {
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopEntryName));
  app.installEventFilter(new CopyRowsFilter(&app));
}

}  // namespace vd::app
