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

  void Fit();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTableView* view_;
  QWidget* viewport_;
  int minimumLastWidth_;
  bool fitting_ = false;
};

}  // namespace vd::app
