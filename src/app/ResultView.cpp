#include "app/ResultView.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <utility>

#include "app/RowDelegate.h"

namespace vd::app {

void ResultView::reset() {
  QTableView::reset();
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
}

void ResultView::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  // Assistive technology hears that the list took the focus only after this event, after the
  // current row was told; a screen reader then reads the list and forgets the row. Told once
  // more, the row is what the reader says.
  QTimer::singleShot(0, this, [this] {
    if (hasFocus() && currentIndex().isValid()) currentChanged(currentIndex(), currentIndex());
  });
  // A click picks its own row; the keyboard arrives with none picked, or with one the list only
  // marks as current without selecting it.
  if (event->reason() == Qt::MouseFocusReason || model() == nullptr ||
      selectionModel() == nullptr || selectionModel()->hasSelection())
    return;
  const int column = FirstShownColumn();
  if (model()->rowCount(rootIndex()) == 0 || column < 0) return;
  const int row = currentIndex().isValid() ? currentIndex().row() : 0;
  keyboardMove_ = true;
  selectionModel()->setCurrentIndex(
      model()->index(row, column, rootIndex()),
      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  keyboardMove_ = false;
}

void ResultView::keyPressEvent(QKeyEvent* event) {
  const bool was = std::exchange(keyboardMove_, true);
  QTableView::keyPressEvent(event);
  keyboardMove_ = was;
}

void ResultView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  if (keyboardMove_ && current.isValid() && current.row() != previous.row()) ShowWholeRow(current);
}

bool ResultView::RowIsCut(int row) const {
  const QHeaderView* header = horizontalHeader();
  for (int c = 0; c < header->count(); ++c) {
    if (header->isSectionHidden(c)) continue;
    const QString text = model()->index(row, c, rootIndex()).data().toString();
    const QRect room = RowDelegate::TextArea(QRect(0, 0, header->sectionSize(c), 1));
    if (fontMetrics().horizontalAdvance(text) > room.width()) return true;
  }
  return false;
}

void ResultView::ShowWholeRow(const QModelIndex& index) {
  if (!RowIsCut(index.row())) {
    QToolTip::hideText();
    return;
  }
  scrollTo(index);
  const QRect cell = visualRect(index);
  QToolTip::showText(viewport()->mapToGlobal(cell.bottomLeft()),
                     index.data(Qt::ToolTipRole).toString(), viewport(), cell);
}

void ResultView::setEmptyText(const QString& text, const QString& hint) {
  if (text == emptyText_ && hint == emptyHint_) return;
  emptyText_ = text;
  emptyHint_ = hint;
  viewport()->update();
}

void ResultView::paintEvent(QPaintEvent* event) {
  QTableView::paintEvent(event);
  if (emptyText_.isEmpty() || model() == nullptr || model()->rowCount(rootIndex()) > 0) return;
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::Text));
  QFont bold = font();
  bold.setBold(true);
  const QFontMetrics boldMetrics(bold);
  const QRect area = viewport()->rect().adjusted(8, 0, -8, 0);
  const int top = area.height() / 3;
  painter.setFont(bold);
  painter.drawText(QRect(area.left(), top, area.width(), boldMetrics.height()), Qt::AlignHCenter,
                   emptyText_);
  painter.setFont(font());
  painter.drawText(QRect(area.left(), top + boldMetrics.height() + 4, area.width(),
                         area.height() - top - boldMetrics.height() - 4),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, emptyHint_);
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
