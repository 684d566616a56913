#include "app/HeadLabel.h"

#include <QEvent>
#include <algorithm>

namespace vd::app {

namespace {

constexpr int kLineRoom = 7;    // above and below the heading's line, as designed
constexpr int kHeadGap = 12;    // between the heading and the count beside it
constexpr int kHeadIndent = 6;  // of a heading that is not centred

}  // namespace

HeadLabel::HeadLabel(const QString& objectName, const QString& text, QWidget* parent)
    : QLabel(text, parent) {
  setObjectName(objectName);
  setProperty("headLabel", true);
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setAlignment(Qt::AlignCenter);
  // Only the weight: the face and size come from the window's text, whatever it is.
  QFont bold;
  bold.setBold(true);
  setFont(bold);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

ResultCountLabel* HeadLabel::count() {
  if (count_ == nullptr) {
    count_ = new ResultCountLabel(this);
    // Taller where the count needs a line of its own.
    QSizePolicy policy = sizePolicy();
    policy.setVerticalPolicy(QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }
  return count_;
}

int HeadLabel::LineHeight() const {
  return std::max(kDesignedHeight, fontMetrics().height() + kLineRoom);
}

QSize HeadLabel::sizeHint() const {
  return {QLabel::sizeHint().width(), LineHeight()};
}

QSize HeadLabel::minimumSizeHint() const {
  return {QLabel::minimumSizeHint().width(), LineHeight()};
}

HeadLabel::Fit HeadLabel::FitFor(int width) const {
  const int inner = width - 2 * frameWidth();
  const int title = fontMetrics().horizontalAdvance(text());
  const int count = count_->widestWidth();
  if ((inner + title) / 2 + kHeadGap <= inner - count) return Fit::Centred;
  if (kHeadIndent + title + kHeadGap + count <= inner) return Fit::Left;
  return Fit::TwoLines;
}

int HeadLabel::heightForWidth(int width) const {
  if (count_ == nullptr || FitFor(width) != Fit::TwoLines) return LineHeight();
  return LineHeight() + fontMetrics().height() + kHeadIndent;
}

void HeadLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Rearrange();
}

void HeadLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  // Larger text may no longer leave the count room beside the heading.
  if (event->type() == QEvent::FontChange) Rearrange();
}

void HeadLabel::Rearrange() {
  if (count_ == nullptr) return;
  const Fit fit = FitFor(width());
  setAlignment(fit == Fit::Centred ? Qt::AlignCenter
               : fit == Fit::Left  ? Qt::AlignLeft | Qt::AlignVCenter
                                   : Qt::AlignHCenter | Qt::AlignTop);
  setIndent(fit == Fit::Centred ? -1 : kHeadIndent);
  count_->setOwnLine(fit == Fit::TwoLines);
}

}  // namespace vd::app
