/*
 * A filter parented to the button group watches each of its buttons and, on a Tab or Backtab
 * focus-in, moves the focus on to the checked button when that is another, enabled and visible
 * one.
 */
#include "app/CheckedButtonFocus.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFocusEvent>

namespace vd::app {

namespace {

class TabToChecked final : public QObject {
 public:
  explicit TabToChecked(QButtonGroup* group) : QObject(group), group_(group) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::FocusIn) return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) return false;
    QAbstractButton* checked = group_->checkedButton();
    if (checked != nullptr && checked != watched && checked->isEnabled() && checked->isVisible())
      checked->setFocus(reason);
    // Never swallows the focus-in, so the button that first took the focus still gets its event.
    return false;
  }

 private:
  QButtonGroup* group_;
};

}  // namespace

void KeepTabOnCheckedButton(QButtonGroup* group) {
  // Parented to the group, so it is deleted with it; only the buttons in the group now are
  // watched.
  auto* filter = new TabToChecked(group);
  for (QAbstractButton* button : group->buttons()) button->installEventFilter(filter);
}

bool FocusCheckedButton(QButtonGroup* group) {
  QAbstractButton* checked = group->checkedButton();
  if (checked == nullptr) return false;
  checked->setFocus(Qt::OtherFocusReason);
  return true;
}

}  // namespace vd::app
