// Keeps a result list as wide as its view: the last column (the address) takes whatever width
// the others leave, so that at the window's first size no horizontal scroll bar appears. The user
// can still widen any column; once the others need more than the view has, the last keeps a
// readable minimum and the list scrolls sideways.
#pragma once

#include <QObject>

class QTableView;

namespace vd::app {

class ColumnFitter final : public QObject {
  Q_OBJECT
 public:
  ColumnFitter(QTableView* view, int minimumLastWidth);

  // The last column is the one people come for (the dialing code): it is always shown whole,
  // and the columns between the first and it give up width for it, down to their captions.
  void setLastColumnIsKey(bool yes) { lastIsKey_ = yes; }

  void Fit();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShrinkMiddleColumns(int lastWidth);

  QTableView* view_;
  QWidget* viewport_;
  int minimumLastWidth_;
  bool lastIsKey_ = false;
  bool fitting_ = false;
};

}  // namespace vd::app
