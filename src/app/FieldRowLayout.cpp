#include "app/FieldRowLayout.h"

#include <QWidgetItem>
#include <algorithm>

#include "app/PageMetrics.h"
#include "app/TextSize.h"

namespace vd::app {

namespace {

constexpr int kLineGap = 6;      // between lines of fields that larger text sent to a next line
constexpr int kCaptionRoom = 2;  // at least, between a grown caption and its field

}  // namespace

FieldRowLayout::FieldRowLayout(QWidget* parent) : QLayout(parent) {
  setContentsMargins(0, 0, 0, 0);
}

FieldRowLayout::~FieldRowLayout() {
  for (QLayoutItem* item : items_) delete item;
}

void FieldRowLayout::addField(QLabel* caption, SearchEdit* field, const Place& place) {
  addChildWidget(caption);
  addChildWidget(field);
  items_.push_back(new QWidgetItem(caption));
  items_.push_back(new QWidgetItem(field));
  fields_.push_back({caption, field, place});
  invalidate();
}

void FieldRowLayout::setScale(int percent) {
  if (percent <= 0 || percent == percent_) return;
  percent_ = percent;
  invalidate();
}

void FieldRowLayout::addItem(QLayoutItem* item) {
  // Fields come with their captions and places through addField; anything else has no place here.
  delete item;
}

QLayoutItem* FieldRowLayout::itemAt(int index) const {
  return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

QLayoutItem* FieldRowLayout::takeAt(int index) {
  if (index < 0 || index >= count()) return nullptr;
  QLayoutItem* taken = items_[static_cast<std::size_t>(index)];
  items_.erase(items_.begin() + index);
  // A caption without its field, or a field without its caption, has no place of its own: the
  // other one leaves the row with it.
  const QWidget* gone = taken->widget();
  const auto field = std::find_if(fields_.begin(), fields_.end(), [gone](const Field& f) {
    return f.caption == gone || f.edit == gone;
  });
  if (field != fields_.end()) {
    const QWidget* partner = field->caption == gone ? static_cast<QWidget*>(field->edit)
                                                    : static_cast<QWidget*>(field->caption);
    const auto item = std::find_if(items_.begin(), items_.end(),
                                   [partner](QLayoutItem* i) { return i->widget() == partner; });
    if (item != items_.end()) {
      delete *item;
      items_.erase(item);
    }
    fields_.erase(field);
  }
  invalidate();
  return taken;
}

QSize FieldRowLayout::sizeHint() const {
  const Place last = fields_.empty() ? Place{} : fields_.back().place;
  const int width = ScaledPixels(last.x + last.width, percent_);
  return {width, heightForWidth(width)};
}

QSize FieldRowLayout::minimumSize() const {
  // The row gives way to the page: narrower than its fields, it cuts the last of them off.
  return {0, heightForWidth(QWIDGETSIZE_MAX)};
}

int FieldRowLayout::heightForWidth(int width) const {
  return Arrange(QRect(0, 0, width, 0), false);
}

void FieldRowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  Arrange(rect, true);
}

int FieldRowLayout::Arrange(const QRect& rect, bool apply) const {
  const auto s = [this](int px) { return ScaledPixels(px, percent_); };
  const int fieldHeight = s(kFieldHeight);
  const int lineStep = fieldHeight + s(kLineGap);
  const bool designed = percent_ == 100;
  int line = 0;
  int shift = 0;  // how far this line's places stand left of their designed, grown ones
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const Field& f = fields_[i];
    const Place& p = f.place;
    // A field that must show a whole name is widened, and the fields after it move right.
    const int wanted =
        p.wholeText.isEmpty() ? s(p.width) : std::max(s(p.width), f.edit->widthToShow(p.wholeText));
    int fieldX = s(p.x) - shift;
    // At the designed size every field keeps its designed line, however narrow the page.
    if (!designed && i > 0 && fieldX + wanted > rect.width()) {
      ++line;
      shift = s(p.captionX);
      fieldX = s(p.x) - shift;
    }
    const QSize caption = f.caption->sizeHint();
    const int captionX = s(p.captionX) - shift;
    // Rounding must not let a grown caption run under its field.
    if (!designed) fieldX = std::max(fieldX, captionX + caption.width() + kCaptionRoom);
    const bool stretch = lastStretches_ && i + 1 == fields_.size();
    const int fieldW = stretch ? std::max(0, rect.width() - fieldX) : wanted;
    shift -= fieldX + fieldW - (s(p.x) - shift + s(p.width));
    if (!apply) continue;
    const int top = rect.y() + line * lineStep;
    // The caption stands level with its field's text and has the room up to its field, whatever
    // its text.
    f.caption->setGeometry(rect.x() + captionX, top + (fieldHeight - caption.height()) / 2,
                           std::max(0, fieldX - captionX - kCaptionRoom), caption.height());
    f.edit->setGeometry(rect.x() + fieldX, top, fieldW, fieldHeight);
  }
  return fields_.empty() ? 0 : line * lineStep + fieldHeight;
}

}  // namespace vd::app
