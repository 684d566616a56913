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

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

 private:
  int FirstShownColumn() const;
};

}  // namespace vd::app
