#include "app/ColumnFitter.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>
#include <numeric>
#include <utility>

namespace vd::app {

namespace {

// A cut cell still shows where its text begins.
const QString kFewLetters = QStringLiteral("ЗАР…");
constexpr int kCellPadding = 8;
// Preferred widths are kept in hundredths of a designed pixel, so that a width given at one text
// size comes back to the pixel at that size.
constexpr int kUnit = 100;

}  // namespace

int TakeWidth(std::vector<int>& widths, const std::vector<int>& targets, int excess) {
  while (excess > 0) {
    int widest = -1;
    int next = 0;  // the next width down among the columns that can give
    for (std::size_t c = 0; c < widths.size(); ++c) {
      if (widths[c] <= targets[c]) continue;
      if (widest < 0 || widths[c] > widths[static_cast<std::size_t>(widest)]) {
        if (widest >= 0) next = std::max(next, widths[static_cast<std::size_t>(widest)]);
        widest = static_cast<int>(c);
      } else {
        next = std::max(next, widths[c]);
      }
    }
    if (widest < 0) break;
    int& w = widths[static_cast<std::size_t>(widest)];
    const int room = w - targets[static_cast<std::size_t>(widest)];
    const int take = std::min({excess, room, std::max(1, w - next)});
    w -= take;
    excess -= take;
  }
  return excess;
}

ColumnFitter::ColumnFitter(QTableView* view)
    : QObject(view), view_(view), viewport_(view->viewport()) {
  QHeaderView* header = view->horizontalHeader();
  for (int c = 0; c < header->count(); ++c) preferred_.push_back(header->sectionSize(c) * kUnit);
  viewport_->installEventFilter(this);
  connect(header, &QHeaderView::sectionResized, this,
          [this](int section, int, int newSize) { SectionResized(section, newSize); });
  // Other rows in view may need the key columns wider or leave their width to others. Measured
  // once the view has taken the new rows in, not while it is still being told of them.
  connect(view->model(), &QAbstractItemModel::modelReset, this, &ColumnFitter::Fit,
          Qt::QueuedConnection);
}

void ColumnFitter::setKeyColumns(std::vector<int> columns) {
  keys_ = std::move(columns);
  Fit();
}

bool ColumnFitter::isKeyColumn(int column) const {
  return std::find(keys_.begin(), keys_.end(), column) != keys_.end();
}

void ColumnFitter::setScale(int percent) {
  if (percent <= 0) return;
  percent_ = percent;
  // Another size shares the width out anew.
  pinned_ = -1;
  Fit();
}

void ColumnFitter::setPreferredWidth(int column, int designedWidth) {
  if (column < 0) return;
  if (static_cast<std::size_t>(column) >= preferred_.size())
    preferred_.resize(static_cast<std::size_t>(column) + 1, 0);
  preferred_[static_cast<std::size_t>(column)] = designedWidth * kUnit;
  Fit();
}

void ColumnFitter::setPreferredPixels(int column, int pixels) {
  setPreferredWidth(column, 0);
  preferred_[static_cast<std::size_t>(column)] = pixels * kUnit * 100 / percent_;
  Fit();
}

int ColumnFitter::Preferred(int column) const {
  const auto c = static_cast<std::size_t>(column);
  return c < preferred_.size() ? (preferred_[c] * percent_ + kUnit * 50) / (kUnit * 100) : 0;
}

void ColumnFitter::SectionResized(int section, int newSize) {
  if (fitting_) return;
  const int last = view_->horizontalHeader()->count() - 1;
  // The last column is the one that takes what is left; its width is not a wish of its own.
  if (section == last) return;
  if (static_cast<std::size_t>(section) >= preferred_.size())
    preferred_.resize(static_cast<std::size_t>(section) + 1, 0);
  preferred_[static_cast<std::size_t>(section)] = newSize * kUnit * 100 / percent_;
  // A column widened or narrowed from outside (by the user's drag, or a remembered width) is the
  // one wanted as it is; the others make room.
  pinned_ = section;
  Fit();
}

std::vector<ColumnFitter::Column> ColumnFitter::Measure() const {
  const QHeaderView* header = view_->horizontalHeader();
  const auto* view = static_cast<const QAbstractItemView*>(view_);
  const int fewLetters = view_->fontMetrics().horizontalAdvance(kFewLetters) + kCellPadding;
  const int last = header->count() - 1;
  std::vector<Column> columns(static_cast<std::size_t>(header->count()));
  for (int c = 0; c <= last; ++c) {
    Column& col = columns[static_cast<std::size_t>(c)];
    col.caption = header->sectionSizeHint(c);
    col.whole = std::max(col.caption, view->sizeHintForColumn(c));
    col.key = isKeyColumn(c);
    col.primary = !keys_.empty() && c == keys_.front();
    col.pinned = c == pinned_ && c != last;
    col.width = c == last ? col.whole : Preferred(c);
    if (col.key) col.width = std::max(col.width, col.whole);
    // The column the list is ordered by keeps its caption and arrow: they say what the order is.
    const bool ordering = header->isSortIndicatorShown() && header->sortIndicatorSection() == c;
    col.floor = col.primary ? col.whole
                : ordering  ? col.caption
                            : std::min(col.caption, fewLetters);
  }
  return columns;
}

void ColumnFitter::Fit() {
  QHeaderView* header = view_->horizontalHeader();
  const int last = header->count() - 1;
  if (fitting_ || last < 0) return;
  fitting_ = true;
  std::vector<Column> columns = Measure();
  std::vector<int> widths;
  for (int c = 0; c <= last; ++c) {
    // A hidden column takes no room and gives none.
    if (header->isSectionHidden(c)) columns[static_cast<std::size_t>(c)].pinned = true;
    widths.push_back(header->isSectionHidden(c) ? 0 : columns[static_cast<std::size_t>(c)].width);
  }
  int excess = std::accumulate(widths.begin(), widths.end(), 0) - viewport_->width();

  const auto targets = [&](auto target) {
    std::vector<int> t;
    for (std::size_t c = 0; c < columns.size(); ++c)
      t.push_back(columns[c].pinned ? widths[c] : std::min(widths[c], target(columns[c])));
    return t;
  };
  excess = TakeWidth(widths, targets([](const Column& c) { return c.whole; }), excess);
  excess = TakeWidth(widths, targets([](const Column& c) { return c.key ? c.whole : c.caption; }),
                     excess);
  // A column the user sized is the user's choice: beyond this the list scrolls sideways instead.
  if (pinned_ >= 0) excess = std::min(excess, 0);
  excess =
      TakeWidth(widths, targets([](const Column& c) { return c.key ? c.whole : c.floor; }), excess);
  // Last, the key columns after the first give up their texts, and their captions if need be; the
  // first (the number, or the code) is never cut.
  excess = TakeWidth(
      widths, targets([](const Column& c) { return c.primary ? c.whole : c.caption; }), excess);
  excess = TakeWidth(widths, targets([](const Column& c) { return c.primary ? c.whole : c.floor; }),
                     excess);
  if (excess < 0) widths[static_cast<std::size_t>(last)] -= excess;

  for (int c = 0; c <= last; ++c)
    if (!header->isSectionHidden(c)) header->resizeSection(c, widths[static_cast<std::size_t>(c)]);
  fitting_ = false;
  // Once only: the second fit sees the same rows and scroll bars.
  if (std::exchange(refit_, false) && !refitting_) {
    refitting_ = true;
    Fit();
    refitting_ = false;
  }
}

bool ColumnFitter::eventFilter(QObject* watched, QEvent* event) {
  // Compared by the pointer kept at the start: while the view is torn down its viewport still
  // hears events, and the view must not be asked anything then.
  if (event->type() == QEvent::Resize && watched == viewport_) {
    // Measuring the rows can lay the view out and show or hide its scroll bar, resizing the
    // viewport in the middle of a fit: that fit is done again with the final width.
    if (fitting_) {
      refit_ = true;
    } else {
      Fit();
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace vd::app
