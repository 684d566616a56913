// The number of rows a look-up found, shown at the right end of the page's head label.
#pragma once

#include <QLabel>
#include <cstddef>

namespace vd::app {

// «Найдено: 122»; a list cut at its cap says that it shows only the first rows.
QString ResultCountText(std::size_t count, bool capped);

// Sits over the head label and paints in the head label's own text colour, so that it reads
// the same as the head in every look.
class ResultCountLabel final : public QLabel {
  Q_OBJECT
 public:
  explicit ResultCountLabel(QLabel* head);

  void showCount(std::size_t count, bool capped);
  // Where the head is too narrow for its text and the count side by side, the count takes a line
  // of its own at the bottom of the head.
  void setOwnLine(bool yes);
  // The room the widest count takes, padding included.
  int widestWidth() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QFont CountFont() const;
  bool ownLine_ = false;
};

}  // namespace vd::app
