// The framed, bold, centred label at the top of a page. On a look-up page it carries the number
// of rows found at its right end: the heading then moves left while the count leaves it no room
// in the middle, and where the two do not fit on one line the count takes a line of its own.
#pragma once

#include <QLabel>

#include "app/ResultCount.h"

namespace vd::app {

class HeadLabel final : public QLabel {
  Q_OBJECT
 public:
  // As designed: 21 pixels high, or as tall as larger text needs.
  static constexpr int kDesignedHeight = 21;

  HeadLabel(const QString& objectName, const QString& text, QWidget* parent = nullptr);

  // The count beside the heading, made on the first call.
  ResultCountLabel* count();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return count_ != nullptr; }
  int heightForWidth(int width) const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  enum class Fit { Centred, Left, TwoLines };
  Fit FitFor(int width) const;
  // The heading's alignment and the count's line for the present width and font.
  void Rearrange();
  int LineHeight() const;

  ResultCountLabel* count_ = nullptr;
};

}  // namespace vd::app
