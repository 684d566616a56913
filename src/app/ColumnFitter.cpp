#include "app/ColumnFitter.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>
#include <utility>

#include "app/RowDelegate.h"

namespace vd::app {

namespace {

// A cut cell still shows where its text begins.
const QString kFewLetters = QStringLiteral("ЗАР…");
constexpr int kCellPadding = 8;
// Preferred widths are kept in hundredths of a designed pixel, so that a width given at one text
// size comes back to the pixel at that size.
constexpr int kUnit = 100;

// The rows whose texts are measured: those in view, and a sample spread evenly over the whole
// list, so that the widths do not change much as the list scrolls.
std::vector<int> RowsToMeasure(const QTableView& view) {
  const int rows = view.model()->rowCount(view.rootIndex());
  std::vector<int> picked;
  if (rows <= 0) return picked;
  const int rowHeight = std::max(1, view.verticalHeader()->defaultSectionSize());
  const int first = std::max(0, view.rowAt(0));
  const int inView = view.viewport()->height() / rowHeight + 1;
  for (int r = first; r < rows && r <= first + inView; ++r) picked.push_back(r);
  const int step = std::max(1, rows / ColumnFitter::kSampledRows);
  for (int r = 0; r < rows; r += step)
    if (r < first || r > first + inView) picked.push_back(r);
  return picked;
}

}  // namespace

ColumnFitter::ColumnFitter(QTableView* view)
    : QObject(view), view_(view), viewport_(view->viewport()) {
  QHeaderView* header = view->horizontalHeader();
  for (int c = 0; c < header->count(); ++c) preferred_.push_back(header->sectionSize(c) * kUnit);
  userSet_.resize(preferred_.size(), false);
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
  held_ = -1;
  Fit();
}

void ColumnFitter::EnsureColumn(int column) {
  const auto size = static_cast<std::size_t>(column) + 1;
  if (preferred_.size() < size) preferred_.resize(size, 0);
  if (userSet_.size() < size) userSet_.resize(size, false);
}

void ColumnFitter::setPreferredWidth(int column, int designedWidth) {
  if (column < 0) return;
  EnsureColumn(column);
  preferred_[static_cast<std::size_t>(column)] = designedWidth * kUnit;
  Fit();
}

void ColumnFitter::setPreferredPixels(int column, int pixels) {
  if (column < 0) return;
  EnsureColumn(column);
  preferred_[static_cast<std::size_t>(column)] = pixels * kUnit * 100 / percent_;
  Fit();
}

int ColumnFitter::Preferred(int column) const {
  const auto c = static_cast<std::size_t>(column);
  return c < preferred_.size() ? (preferred_[c] * percent_ + kUnit * 50) / (kUnit * 100) : 0;
}

std::vector<int> ColumnFitter::userWidths() const {
  std::vector<int> widths;
  for (int c = 0; c < view_->horizontalHeader()->count(); ++c) {
    const bool set = static_cast<std::size_t>(c) < userSet_.size() && userSet_[c];
    widths.push_back(set ? Preferred(c) : 0);
  }
  return widths;
}

void ColumnFitter::SectionResized(int section, int newSize) {
  if (fitting_) return;
  const int last = view_->horizontalHeader()->count() - 1;
  // The last column is the one that takes what is left; its width is not a wish of its own.
  if (section == last || section < 0) return;
  EnsureColumn(section);
  preferred_[static_cast<std::size_t>(section)] = newSize * kUnit * 100 / percent_;
  userSet_[static_cast<std::size_t>(section)] = true;
  // A column widened or narrowed from outside (by the user's drag, or a remembered width) is the
  // one wanted as it is; the others make room.
  held_ = section;
  Fit();
}

std::vector<int> ColumnFitter::TextNeeds() {
  const QAbstractItemModel* model = view_->model();
  const int columns = view_->horizontalHeader()->count();
  std::vector<int> needs(static_cast<std::size_t>(columns), 0);
  const QFont font = view_->font();
  // Row by row: the model builds a row once for all its cells.
  for (const int r : RowsToMeasure(*view_)) {
    for (int c = 0; c < columns; ++c) {
      const QString text = model->index(r, c, view_->rootIndex()).data().toString();
      if (text.isEmpty()) continue;
      auto& need = needs[static_cast<std::size_t>(c)];
      need = std::max(need, RowDelegate::CellWidth(textWidths_.Of(font, text)));
    }
  }
  return needs;
}

std::vector<ColumnNeed> ColumnFitter::Measure() {
  const QHeaderView* header = view_->horizontalHeader();
  const int fewLetters = textWidths_.Of(view_->font(), kFewLetters) + kCellPadding;
  const int last = header->count() - 1;
  const std::vector<int> texts = TextNeeds();
  std::vector<ColumnNeed> columns(static_cast<std::size_t>(header->count()));
  for (int c = 0; c <= last; ++c) {
    ColumnNeed& col = columns[static_cast<std::size_t>(c)];
    col.caption = header->sectionSizeHint(c);
    col.whole = std::max(col.caption, texts[static_cast<std::size_t>(c)]);
    col.key = isKeyColumn(c);
    col.primary = !keys_.empty() && c == keys_.front();
    col.wish = Preferred(c);
    col.userSet = static_cast<std::size_t>(c) < userSet_.size() && userSet_[c] && c != last;
    col.held = c == held_ && c != last;
    col.hidden = header->isSectionHidden(c);
    // The column the list is ordered by keeps its caption and arrow: they say what the order is.
    const bool ordering = header->isSortIndicatorShown() && header->sortIndicatorSection() == c;
    col.floor = ordering ? col.caption : std::min(col.caption, fewLetters);
  }
  return columns;
}

void ColumnFitter::Fit() {
  QHeaderView* header = view_->horizontalHeader();
  const int last = header->count() - 1;
  if (fitting_ || last < 0) return;
  fitting_ = true;
  const std::vector<int> widths = ShareWidth(Measure(), viewport_->width());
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
    // Resizing the sections can show or hide the sideways scroll bar, resizing the viewport in
    // the middle of a fit: that fit is done again with the final width.
    if (fitting_) {
      refit_ = true;
    } else {
      Fit();
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace vd::app
