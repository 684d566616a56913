// Draws the cells of the result lists. The lists repaint after every keystroke, and the styled
// item drawing of a style-sheet look costs several times the search itself; plain text on the
// view's own colours (which the looks set) looks the same and keeps a keystroke well within a
// frame.
#pragma once

#include <QStyledItemDelegate>

#include "app/TextWidths.h"

namespace vd::app {

class RowDelegate final : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  // A cell cut short shows its whole text as a hint; a cell shown whole shows none. Any cell of
  // the current row shows the whole row.
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

  // The hint of a cell drawn in option's rectangle; empty for none.
  static QString HintFor(const QModelIndex& index, const QModelIndex& current,
                         const QStyleOptionViewItem& option);

  // The room the text of a cell of that rectangle has (the same in drawing and in hints).
  static QRect TextArea(const QRect& cell) { return cell.adjusted(4, 0, -3, 0); }
  // The width of a cell that shows a text of that advance whole in its TextArea. One pixel more
  // than the padding: the advance is rounded, and eliding measures the text unrounded.
  static int CellWidth(int textAdvance) {
    const QRect cell(0, 0, 0, 1);
    return textAdvance + cell.width() - TextArea(cell).width() + 1;
  }
  // As wide as the text drawn in TextArea, so that a column sized to its rows cuts none of them.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  // The rows in view are drawn again after every keystroke, mostly with the same texts.
  mutable TextWidths texts_;
};

}  // namespace vd::app
