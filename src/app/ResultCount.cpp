#include "app/ResultCount.h"

#include <QEvent>
#include <QLocale>
#include <QPainter>
#include <algorithm>

#include "app/UiText.h"

namespace vd::app {

namespace {

constexpr int kRightPadding = 6;

QString Grouped(std::size_t count) {
  // Digit groups as Russian readers write them ("30 000").
  return QLocale(QLocale::Russian, QLocale::Belarus).toString(static_cast<qulonglong>(count));
}

}  // namespace

QString ResultCountText(std::size_t count, bool capped) {
  return capped ? ui::kCountCapped.arg(Grouped(count)) : ui::kCountFound.arg(Grouped(count));
}

ResultCountLabel::ResultCountLabel(QLabel* head) : QLabel(head) {
  setObjectName(head->objectName() + QStringLiteral("Count"));
  setAttribute(Qt::WA_TransparentForMouseEvents, true);
  setGeometry(head->rect());
  head->installEventFilter(this);
}

void ResultCountLabel::showCount(std::size_t count, bool capped) {
  // A new text is a change of the label's accessible name, which a screen reader hears as the
  // list narrows; an unchanged count is not said again.
  const QString shown = ResultCountText(count, capped);
  if (shown != text()) setText(shown);
}

void ResultCountLabel::setOwnLine(bool yes) {
  if (yes == ownLine_) return;
  ownLine_ = yes;
  update();
}

QFont ResultCountLabel::CountFont() const {
  QFont plain = parentWidget()->font();
  plain.setBold(false);
  return plain;
}

int ResultCountLabel::widestWidth() const {
  // Every digit as wide as the widest, at the largest count a look-up can find.
  const QFontMetrics metrics(CountFont());
  int widest = 0;
  for (const bool capped : {false, true})
    widest = std::max(widest, metrics.horizontalAdvance(ResultCountText(888888, capped)));
  return widest + kRightPadding;
}

bool ResultCountLabel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize)
    setGeometry(parentWidget()->rect());
  return QLabel::eventFilter(watched, event);
}

void ResultCountLabel::paintEvent(QPaintEvent*) {
  const QWidget* head = parentWidget();
  QPainter painter(this);
  painter.setPen(head->palette().color(head->foregroundRole()));
  painter.setFont(CountFont());
  painter.drawText(rect().adjusted(0, 0, -kRightPadding, -(ownLine_ ? kRightPadding / 2 : 0)),
                   Qt::AlignRight | (ownLine_ ? Qt::AlignBottom : Qt::AlignVCenter), text());
}

}  // namespace vd::app
