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
  fitting_ = true;
  int minimum = minimumLastWidth_;
  if (lastIsKey_) {
    minimum =
        std::max({minimum, static_cast<const QAbstractItemView*>(view_)->sizeHintForColumn(last),
                  header->sectionSizeHint(last)});
    ShrinkMiddleColumns(minimum);
  }
  int others = 0;
  for (int c = 0; c < last; ++c)
    if (!header->isSectionHidden(c)) others += header->sectionSize(c);
  header->resizeSection(last, std::max(minimum, view_->viewport()->width() - others));
  fitting_ = false;
}

void ColumnFitter::ShrinkMiddleColumns(int lastWidth) {
  QHeaderView* header = view_->horizontalHeader();
  const int last = header->count() - 1;
  int used = lastWidth;
  for (int c = 0; c < last; ++c)
    if (!header->isSectionHidden(c)) used += header->sectionSize(c);
  int excess = used - view_->viewport()->width();
  // From the widest down, each to no less than its caption needs.
  while (excess > 0) {
    int widest = -1;
    for (int c = 1; c < last; ++c) {
      if (header->isSectionHidden(c)) continue;
      const int room = header->sectionSize(c) - header->sectionSizeHint(c);
      if (room > 0 && (widest < 0 || header->sectionSize(c) > header->sectionSize(widest)))
        widest = c;
    }
    if (widest < 0) return;
    const int room = header->sectionSize(widest) - header->sectionSizeHint(widest);
    const int take = std::min({excess, room, std::max(1, excess / 2)});
    header->resizeSection(widest, header->sectionSize(widest) - take);
    excess -= take;
  }
}

bool ColumnFitter::eventFilter(QObject* watched, QEvent* event) {
  // Compared by the pointer kept at the start: while the view is torn down its viewport still
  // hears events, and the view must not be asked anything then.
  if (event->type() == QEvent::Resize && watched == viewport_) Fit();
  return QObject::eventFilter(watched, event);
}

}  // namespace vd::app
