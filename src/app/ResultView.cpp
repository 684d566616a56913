#include "app/ResultView.h"

#include <QHeaderView>
#include <QScrollBar>

namespace vd::app {

void ResultView::reset() {
  QTableView::reset();
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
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
