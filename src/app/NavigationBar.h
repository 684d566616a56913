// The bar of navigation items at the left of the window. Its items share the bar's height: they are
// tall with large glyphs while there is room, shrink with the window, and where even the smallest
// items do not fit the bar scrolls, so that every item stays within reach of the mouse.
// For the keyboard the bar is a tab list: one Tab stop (the open page's item, or the item last
// visited), the arrow keys, Home and End move between its items, and Enter or Space chooses one.
#pragma once

#include <QKeyEvent>
#include <QScrollArea>
#include <QToolButton>
#include <vector>

namespace vd::app {

// An item of the bar. The items that open a page stay lit while their page shows; a screen reader
// hears them as the page tabs they are, not as the check boxes a checkable button would be.
class NavigationItem final : public QToolButton {
  Q_OBJECT
 public:
  explicit NavigationItem(QWidget* parent = nullptr);
};

// The widget that holds the items: a screen reader hears it as a list of page tabs.
class NavigationItems final : public QWidget {
  Q_OBJECT
 public:
  explicit NavigationItems(QWidget* parent = nullptr);
};

class NavigationBar final : public QScrollArea {
  Q_OBJECT
 public:
  static constexpr int kItemHeight = 60;  // the items' height where the window leaves room
  static constexpr int kGlyphSize = 32;
  static constexpr int kBarWidth = 153;
  // The smallest glyph still read at a glance; the window is never made smaller than the items
  // need with it.
  static constexpr int kSmallestGlyph = 24;

  explicit NavigationBar(QWidget* parent = nullptr);

  // The widget the items belong to (named ButtonBar, as the looks address it).
  QWidget* items() const { return items_; }
  void addItem(QToolButton* item);
  // Shares the bar's height out among the items; the bar does it itself when it is resized.
  void PlaceItems();
  // The items' height and glyphs grow with the window's text size; their text follows the
  // application's font, and the bar's width that text.
  void followTextSize(int percent);
  // As wide as the widest item's text needs, and never narrower than designed.
  int barWidth() const;
  // The height at which every item shows whole with the smallest glyph.
  int neededHeight() const;

  // The window's layout gives the bar its width and asks for the least height of the items; a
  // change of the items' text or look updates both.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int SmallestItemHeight() const;
  // The one item Tab stops at.
  void MakeTabStop(QToolButton* stop);
  // Arrow keys, Home and End between the items; Enter chooses one. False for other keys.
  bool MoveByKey(QToolButton* from, const QKeyEvent& key);

  QWidget* items_;
  std::vector<QToolButton*> buttons_;
  int percent_ = 100;
};

}  // namespace vd::app
