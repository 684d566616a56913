/*
 * Paints each cell as an optional highlight fill with single-line, elided text on the view's
 * colours. Cells are sized with the same TextArea padding, so a column's width and the eliding
 * agree. Hints come from HintFor: the whole row's text on the current row, and elsewhere the
 * cell's own text only when it overflows its area.
 */
#include "app/RowDelegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace vd::app {

void RowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const {
  const bool selected = option.state.testFlag(QStyle::State_Selected);
  // The active colours apply only while the view is active, so a selection in an unfocused window
  // is drawn with the inactive highlight.
  const QPalette::ColorGroup group =
      option.state.testFlag(QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
  if (selected) painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
  const QString text = index.data(Qt::DisplayRole).toString();
  // An empty cell still gets its selection fill, but no text.
  if (text.isEmpty()) return;
  painter->setPen(
      option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
  painter->setFont(option.font);
  const QRect area = TextArea(option.rect);
  painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    texts_.Elided(option.font, text, area.width()));
}

QSize RowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QString text = index.data(Qt::DisplayRole).toString();
  return {CellWidth(option.fontMetrics.horizontalAdvance(text)), option.fontMetrics.height()};
}

bool RowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                            const QStyleOptionViewItem& option, const QModelIndex& index) {
  if (event == nullptr || view == nullptr || event->type() != QEvent::ToolTip)
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  const QString hint = HintFor(index, view->currentIndex(), option);
  if (hint.isEmpty()) {
    QToolTip::hideText();
  } else {
    QToolTip::showText(event->globalPos(), hint, view, option.rect);
  }
  // Returning true claims the event even when no hint is shown, so the base class adds no hint of
  // its own.
  return true;
}

QString RowDelegate::HintFor(const QModelIndex& index, const QModelIndex& current,
                             const QStyleOptionViewItem& option) {
  if (!index.isValid()) return {};
  if (current.isValid() && current.row() == index.row())
    return index.data(Qt::ToolTipRole).toString();
  const QString text = index.data(Qt::DisplayRole).toString();
  return option.fontMetrics.horizontalAdvance(text) > TextArea(option.rect).width() ? text
                                                                                    : QString();
}

}  // namespace vd::app
