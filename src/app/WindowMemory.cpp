#include "app/WindowMemory.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QStackedWidget>
#include <algorithm>
#include <map>
#include <string>

#include "app/MainForm.h"

namespace vd::app {

namespace {

constexpr int kHelpPage = 5;
constexpr int kPageCount = 7;
constexpr int kLargestSide = 16384;
constexpr int kNarrowestColumn = 8;
constexpr int kWidestColumn = 4000;
constexpr std::array<const char*, kListCount> kListNames = {"Flat", "Org", "Phone", "Codes"};

std::optional<int> ReadInt(SettingsStore& store, const std::string& name, int low, int high) {
  const auto raw = store.ReadDword(name);
  if (!raw) return std::nullopt;
  // Positions left of or above the primary screen are stored as 32-bit two's complement.
  const int value = static_cast<std::int32_t>(*raw);
  if (value < low || value > high) return std::nullopt;
  return value;
}

void WriteInt(SettingsStore& store, const std::string& name, int value) {
  store.WriteDword(name, static_cast<std::uint32_t>(value));
}

bool OnSomeScreen(const QRect& r) {
  const auto screens = QGuiApplication::screens();
  return std::any_of(screens.begin(), screens.end(),
                     [&r](const QScreen* s) { return s->availableGeometry().contains(r); });
}

std::optional<QRect> ReadGeometry(SettingsStore& store) {
  const auto x = ReadInt(store, "WindowLeft", -kLargestSide, kLargestSide);
  const auto y = ReadInt(store, "WindowTop", -kLargestSide, kLargestSide);
  const auto w = ReadInt(store, "WindowWidth", 1, kLargestSide);
  const auto h = ReadInt(store, "WindowHeight", 1, kLargestSide);
  if (!x || !y || !w || !h) return std::nullopt;
  // A screen that has gone or shrunk since must not leave the window out of reach.
  const QRect r(*x, *y, *w, *h);
  if (!OnSomeScreen(r)) return std::nullopt;
  return r;
}

// A width is kept only for a column the user sized; the keys of the other columns are absent.
// (Earlier versions kept every column's width under "<list>Column<n>", also for lists never
// shown; those values are left unread.)
std::string WidthName(int list, std::size_t column) {
  return std::string(kListNames[static_cast<std::size_t>(list)]) + "UserColumn" +
         std::to_string(column);
}

std::vector<int> ReadWidths(SettingsStore& store, int list, int count) {
  std::vector<int> widths;
  for (int c = 0; c < count; ++c) {
    const std::string name = WidthName(list, static_cast<std::size_t>(c));
    if (!store.ReadDword(name)) {
      widths.push_back(0);
      continue;
    }
    const auto w = ReadInt(store, name, kNarrowestColumn, kWidestColumn);
    if (!w) return {};  // one damaged width: the designed widths, all of them
    widths.push_back(*w);
  }
  return widths;
}

SearchSheet* ListPage(const TSingleForm& form, int list) {
  SearchSheet* pages[] = {form.FlatSheet, form.OrgSheet, form.PhoneSheet, form.CodesSheet};
  return pages[list];
}

}  // namespace

RememberedWindow LoadRememberedWindow(SettingsStore& store,
                                      const std::array<int, kListCount>& columnCounts) {
  RememberedWindow w;
  w.geometry = ReadGeometry(store);
  w.maximised = ReadInt(store, "WindowMaximized", 0, 1).value_or(0) == 1;
  const int page = ReadInt(store, "LastPage", 0, kPageCount - 1).value_or(0);
  w.lastPage = page == kHelpPage ? 0 : page;
  w.flatSortMode = ReadInt(store, "FlatSortMode", 1, 2);
  w.orgSortMode = ReadInt(store, "OrgSortMode", 1, 3);
  for (int list = 0; list < kListCount; ++list)
    w.columnWidths[static_cast<std::size_t>(list)] =
        ReadWidths(store, list, columnCounts[static_cast<std::size_t>(list)]);
  const int size = ReadInt(store, "TextSize", 1, 1000).value_or(kFirstTextSize);
  const auto& sizes = TextSizes();
  w.textSize = std::find(sizes.begin(), sizes.end(), size) != sizes.end() ? size : kFirstTextSize;
  return w;
}

std::map<std::string, int> RememberedValues(const RememberedWindow& w) {
  std::map<std::string, int> values;
  if (w.geometry) {
    values["WindowLeft"] = w.geometry->x();
    values["WindowTop"] = w.geometry->y();
    values["WindowWidth"] = w.geometry->width();
    values["WindowHeight"] = w.geometry->height();
  }
  values["WindowMaximized"] = w.maximised ? 1 : 0;
  values["LastPage"] = w.lastPage;
  if (w.flatSortMode) values["FlatSortMode"] = *w.flatSortMode;
  if (w.orgSortMode) values["OrgSortMode"] = *w.orgSortMode;
  for (int list = 0; list < kListCount; ++list) {
    const auto& widths = w.columnWidths[static_cast<std::size_t>(list)];
    for (std::size_t c = 0; c < widths.size(); ++c)
      if (widths[c] > 0) values[WidthName(list, c)] = widths[c];
  }
  values["TextSize"] = w.textSize;
  return values;
}

WindowMemory::WindowMemory(TSingleForm* form, SettingsStore& store)
    : QObject(form), form_(form), store_(store), settle_(new QTimer(this)) {
  settle_->setObjectName(QStringLiteral("WindowMemoryTimer"));
  settle_->setSingleShot(true);
  settle_->setInterval(kSettleMs);
  connect(settle_, &QTimer::timeout, this, &WindowMemory::Write);
}

WindowMemory::~WindowMemory() = default;

void WindowMemory::Flush() {
  if (settle_->isActive()) Write();
}

void WindowMemory::Restore() {
  std::array<int, kListCount> counts{};
  for (int list = 0; list < kListCount; ++list)
    counts[static_cast<std::size_t>(list)] = ListPage(*form_, list)->model()->columnCount();
  restored_ = LoadRememberedWindow(store_, counts);
  written_ = RememberedValues(restored_);
  restoring_ = true;
  if (restored_.geometry) form_->setGeometry(*restored_.geometry);
  if (restored_.maximised) form_->setWindowState(form_->windowState() | Qt::WindowMaximized);
  if (restored_.flatSortMode) form_->RestoreSortMode(SortedList::Flat, *restored_.flatSortMode);
  if (restored_.orgSortMode) form_->RestoreSortMode(SortedList::Org, *restored_.orgSortMode);
  // The widths were kept at the text size they were kept with: the size goes first.
  form_->SetTextSize(restored_.textSize);
  for (int list = 0; list < kListCount; ++list) {
    QHeaderView* header = ListPage(*form_, list)->view()->horizontalHeader();
    const auto& widths = restored_.columnWidths[static_cast<std::size_t>(list)];
    for (std::size_t c = 0; c < widths.size(); ++c)
      if (widths[c] > 0) header->resizeSection(static_cast<int>(c), widths[c]);
  }
  restoring_ = false;

  form_->installEventFilter(this);
  for (int list = 0; list < kListCount; ++list)
    connect(ListPage(*form_, list)->view()->horizontalHeader(), &QHeaderView::sectionResized, this,
            &WindowMemory::Changed);
  connect(form_, &TSingleForm::sortModeChanged, this, &WindowMemory::Changed);
  connect(form_, &TSingleForm::textSizeChanged, this, &WindowMemory::Changed);
  connect(form_->PageControl, &QStackedWidget::currentChanged, this, &WindowMemory::Changed);
  // The remembered page opens once there is something to show on it.
  connect(form_, &TSingleForm::started, this, [this] {
    if (restored_.lastPage != 0) form_->ButtonBarItemClick(restored_.lastPage);
  });
}

void WindowMemory::Changed() {
  if (!restoring_) settle_->start();
}

bool WindowMemory::eventFilter(QObject* watched, QEvent* event) {
  if (watched == form_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                           event->type() == QEvent::WindowStateChange))
    Changed();
  return QObject::eventFilter(watched, event);
}

RememberedWindow WindowMemory::Collect() const {
  RememberedWindow w;
  // A rolled-up or minimised window is not the size to come back to.
  if (!form_->rolledUp() && !form_->isMinimized()) w.geometry = form_->normalGeometry();
  if (w.geometry && !w.geometry->isValid()) w.geometry.reset();
  w.maximised = form_->isMaximized();
  const int page = form_->PageControl->currentIndex();
  w.lastPage = page == kHelpPage ? 0 : page;
  w.flatSortMode = form_->flatSortMode();
  w.orgSortMode = form_->orgSortMode();
  for (int list = 0; list < kListCount; ++list) {
    // Only what the user set: a list shares its width anew by its texts at every start.
    auto& widths = w.columnWidths[static_cast<std::size_t>(list)];
    for (const int width : ListPage(*form_, list)->columnFitter()->userWidths())
      widths.push_back(width > 0 ? std::clamp(width, kNarrowestColumn, kWidestColumn) : 0);
  }
  w.textSize = form_->textSize();
  return w;
}

void WindowMemory::Write() {
  settle_->stop();
  // Each write may cost a sync of the whole store: only what differs from the last write goes.
  for (const auto& [name, value] : RememberedValues(Collect())) {
    const auto it = written_.find(name);
    if (it != written_.end() && it->second == value) continue;
    WriteInt(store_, name, value);
    written_[name] = value;
  }
}

}  // namespace vd::app
