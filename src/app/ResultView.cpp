#include "app/ResultView.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QScrollBar>

namespace vd::app {

void ResultView::reset() {
  QTableView::reset();
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
}

void ResultView::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  // A click picks its own row; the keyboard arrives with none picked, or with one the list only
  // marks as current without selecting it.
  if (event->reason() == Qt::MouseFocusReason || model() == nullptr ||
      selectionModel() == nullptr || selectionModel()->hasSelection())
    return;
  const int column = FirstShownColumn();
  if (model()->rowCount(rootIndex()) == 0 || column < 0) return;
  const int row = currentIndex().isValid() ? currentIndex().row() : 0;
  selectionModel()->setCurrentIndex(
      model()->index(row, column, rootIndex()),
      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int ResultView::FirstShownColumn() const {
  const QHeaderView* header = horizontalHeader();
  for (int visual = 0; visual < header->count(); ++visual) {
    const int logical = header->logicalIndex(visual);
    if (!header->isSectionHidden(logical)) return logical;
  }
  return -1;
}

QModelIndex ResultView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  if ((action != MoveHome && action != MoveEnd) || model() == nullptr)
    return QTableView::moveCursor(action, modifiers);
  const int rows = model()->rowCount(rootIndex());
  const int column = FirstShownColumn();
  if (rows == 0 || column < 0) return {};
  // The first column goes along, so that the row's number and name come into view.
  return model()->index(action == MoveHome ? 0 : rows - 1, column, rootIndex());
}

}  // namespace vd::app
