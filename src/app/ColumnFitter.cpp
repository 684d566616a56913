#include "app/ColumnFitter.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>

namespace vd::app {

ColumnFitter::ColumnFitter(QTableView* view, int minimumLastWidth)
    : QObject(view), view_(view), viewport_(view->viewport()), minimumLastWidth_(minimumLastWidth) {
  viewport_->installEventFilter(this);
  connect(view->horizontalHeader(), &QHeaderView::sectionResized, this,
          [this](int section, int, int) {
            // A column the user dragged wider or narrower gives or takes the last column's width.
            if (section != view_->horizontalHeader()->count() - 1) Fit();
          });
}

void ColumnFitter::Fit() {
  QHeaderView* header = view_->horizontalHeader();
  const int last = header->count() - 1;
  if (fitting_ || last < 0) return;
  int others = 0;
  for (int c = 0; c < last; ++c)
    if (!header->isSectionHidden(c)) others += header->sectionSize(c);
  const int width = std::max(minimumLastWidth_, view_->viewport()->width() - others);
  fitting_ = true;
  header->resizeSection(last, width);
  fitting_ = false;
}

bool ColumnFitter::eventFilter(QObject* watched, QEvent* event) {
  // Compared by the pointer kept at the start: while the view is torn down its viewport still
  // hears events, and the view must not be asked anything then.
  if (event->type() == QEvent::Resize && watched == viewport_) Fit();
  return QObject::eventFilter(watched, event);
}

}  // namespace vd::app
