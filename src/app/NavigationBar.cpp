#include "app/NavigationBar.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <algorithm>

#include "app/TextSize.h"
#include "app/UiText.h"

namespace vd::app {

namespace {

constexpr int kItemSideRoom = 10;  // beside an item's text: its margin, border and padding

class NavigationItemAccessible final : public QAccessibleWidget {
 public:
  explicit NavigationItemAccessible(NavigationItem* item)
      : QAccessibleWidget(item, QAccessible::Button) {
    addControllingSignal(QStringLiteral("clicked()"));
  }

  // Asked each time: the interface may be made before the item is made checkable.
  QAccessible::Role role() const override {
    return item()->isCheckable() ? QAccessible::PageTab : QAccessible::Button;
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return item()->text();
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    // Only one item is a Tab stop, but the arrow keys reach every one.
    s.focusable = true;
    if (item()->isCheckable()) {
      s.selectable = true;
      s.selected = item()->isChecked();
    }
    return s;
  }

  QStringList actionNames() const override {
    return QStringList(pressAction()) + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (action == pressAction()) {
      item()->click();
    } else {
      QAccessibleWidget::doAction(action);
    }
  }

 private:
  NavigationItem* item() const { return static_cast<NavigationItem*>(widget()); }
};

QAccessibleInterface* NavigationItemFactory(const QString& className, QObject* object) {
  if (className == QLatin1String(NavigationItems::staticMetaObject.className())) {
    auto* items = qobject_cast<NavigationItems*>(object);
    return items != nullptr ? new QAccessibleWidget(items, QAccessible::PageTabList) : nullptr;
  }
  if (className != QLatin1String(NavigationItem::staticMetaObject.className())) return nullptr;
  auto* item = qobject_cast<NavigationItem*>(object);
  return item != nullptr ? new NavigationItemAccessible(item) : nullptr;
}

void InstallNavigationFactory() {
  static const bool installed = [] {
    QAccessible::installFactory(NavigationItemFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace

NavigationItem::NavigationItem(QWidget* parent) : QToolButton(parent) {
  InstallNavigationFactory();
  // The keyboard reaches the items; a click leaves the focus in the field the page gives it.
  setFocusPolicy(Qt::TabFocus);
}

NavigationItems::NavigationItems(QWidget* parent) : QWidget(parent) {
  InstallNavigationFactory();
}

NavigationBar::NavigationBar(QWidget* parent) : QScrollArea(parent) {
  setObjectName(QStringLiteral("ButtonBarArea"));
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setWidgetResizable(true);
  // The bar only scrolls for the mouse; the keyboard goes to its items, not to the bar itself.
  setFocusPolicy(Qt::NoFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  setAccessibleName(ui::kNavigationBar);
  items_ = new NavigationItems;
  items_->setObjectName(QStringLiteral("ButtonBar"));
  items_->setAccessibleName(ui::kNavigationBar);
  items_->setAttribute(Qt::WA_StyledBackground, true);
  items_->installEventFilter(this);
  setWidget(items_);
}

void NavigationBar::addItem(QToolButton* item) {
  buttons_.push_back(item);
  item->installEventFilter(this);
  // The item of the page that opens becomes the Tab stop.
  connect(item, &QToolButton::toggled, this, [this, item](bool on) {
    if (on) MakeTabStop(item);
  });
  if (buttons_.size() == 1 || item->isChecked())
    MakeTabStop(item);
  else
    item->setFocusPolicy(Qt::NoFocus);
  items_->setMinimumHeight(static_cast<int>(buttons_.size()) * SmallestItemHeight());
  PlaceItems();
}

int NavigationBar::SmallestItemHeight() const {
  // A glyph of the smallest size with one line of text under it, as the look draws the item.
  int smallest = kSmallestGlyph + items_->fontMetrics().height();
  for (QToolButton* item : buttons_) {
    const QSize glyph = item->iconSize();
    item->setIconSize(QSize(kSmallestGlyph, kSmallestGlyph));
    smallest = std::max(smallest, item->sizeHint().height());
    item->setIconSize(glyph);
  }
  return smallest;
}

void NavigationBar::followTextSize(int percent) {
  if (percent <= 0 || percent == percent_) return;
  percent_ = percent;
  items_->setMinimumHeight(neededHeight());
  PlaceItems();
  updateGeometry();
}

int NavigationBar::barWidth() const {
  int widest = 0;
  for (QToolButton* item : buttons_) widest = std::max(widest, item->sizeHint().width());
  // The items' margins in the looks, and room for the scroll bar a cramped bar shows.
  return std::max(kBarWidth, widest + 2 * kItemSideRoom);
}

int NavigationBar::neededHeight() const {
  return static_cast<int>(buttons_.size()) * SmallestItemHeight();
}

QSize NavigationBar::sizeHint() const {
  return {barWidth(), neededHeight()};
}

QSize NavigationBar::minimumSizeHint() const {
  return sizeHint();
}

void NavigationBar::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  PlaceItems();
}

void NavigationBar::MakeTabStop(QToolButton* stop) {
  for (QToolButton* item : buttons_)
    item->setFocusPolicy(item == stop ? Qt::TabFocus : Qt::NoFocus);
}

bool NavigationBar::MoveByKey(QToolButton* from, const QKeyEvent& key) {
  const auto at = std::find(buttons_.begin(), buttons_.end(), from);
  if (at == buttons_.end()) return false;
  const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
  if (mods != Qt::NoModifier) return false;
  const int count = static_cast<int>(buttons_.size());
  const int here = static_cast<int>(at - buttons_.begin());
  int to = here;
  switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
      to = (here + count - 1) % count;
      break;
    case Qt::Key_Down:
    case Qt::Key_Right:
      to = (here + 1) % count;
      break;
    case Qt::Key_Home:
      to = 0;
      break;
    case Qt::Key_End:
      to = count - 1;
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      from->click();
      return true;
    default:
      return false;
  }
  // Moving only moves: choosing a page takes the focus into it, which would end the walk.
  QToolButton* target = buttons_[static_cast<std::size_t>(to)];
  MakeTabStop(target);
  target->setFocus(Qt::TabFocusReason);
  ensureWidgetVisible(target, 0, 0);
  return true;
}

bool NavigationBar::eventFilter(QObject* watched, QEvent* event) {
  if (auto* item = qobject_cast<QToolButton*>(watched); item != nullptr) {
    if (event->type() == QEvent::KeyPress && MoveByKey(item, *static_cast<QKeyEvent*>(event)))
      return true;
    if (event->type() == QEvent::FocusIn) {
      MakeTabStop(item);
      ensureWidgetVisible(item, 0, 0);
    }
  }
  if (watched == items_ &&
      (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)) {
    items_->setMinimumHeight(static_cast<int>(buttons_.size()) * SmallestItemHeight());
    PlaceItems();
    updateGeometry();
  }
  return QScrollArea::eventFilter(watched, event);
}

void NavigationBar::PlaceItems() {
  if (buttons_.empty()) return;
  // Worked out from the bar's own size, which is known before the bar is first shown, unlike the
  // size of the scrolled widget.
  const int count = static_cast<int>(buttons_.size());
  const int smallest = SmallestItemHeight();
  const bool scrolls = height() < count * smallest;
  const int tallest = ScaledPixels(kItemHeight, percent_);
  const int itemHeight = std::clamp(height() / count, smallest, std::max(smallest, tallest));
  const int itemWidth =
      std::max(0, width() - (scrolls ? verticalScrollBar()->sizeHint().width() : 0));
  // Items of the full height keep the full glyph, as the window was designed; smaller ones give up
  // glyph before text.
  const int largest = ScaledPixels(kGlyphSize, percent_);
  const int glyph =
      itemHeight >= tallest ? largest : std::min(kSmallestGlyph + itemHeight - smallest, largest);
  for (int i = 0; i < count; ++i) {
    QToolButton* item = buttons_[static_cast<std::size_t>(i)];
    item->setIconSize(QSize(glyph, glyph));
    item->setGeometry(0, i * itemHeight, itemWidth, itemHeight);
  }
}

}  // namespace vd::app
