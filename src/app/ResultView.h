// The result list of a search page. A new search is a new list: it is shown from its first row and
// first column, wherever the previous one was scrolled to. Home and End move through rows, since
// the list is read row by row and its columns are few.
#pragma once

#include <QTableView>

namespace vd::app {

class ResultView final : public QTableView {
  Q_OBJECT
 public:
  using QTableView::QTableView;

  void reset() override;

  // What an empty list says in its middle: a line in bold and a hint under it. Both empty: nothing.
  void setEmptyText(const QString& text, const QString& hint);
  const QString& emptyText() const { return emptyText_; }

 protected:
  // Entering the list makes its first row current when none is, so that the first Down goes to
  // the second row and Enter or Space act on a row the user can see.
  void focusInEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void keyPressEvent(QKeyEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  int FirstShownColumn() const;
  // A row reached from the keyboard that is cut somewhere shows itself whole in a hint, since
  // its reader cannot point at the cut cell.
  void ShowWholeRow(const QModelIndex& index);
  bool RowIsCut(int row) const;

  bool keyboardMove_ = false;

  QString emptyText_;
  QString emptyHint_;
};

}  // namespace vd::app
