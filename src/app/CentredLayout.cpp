#include "app/CentredLayout.h"

#include <QWidget>
#include <QWidgetItem>
#include <algorithm>

namespace vd::app {

CentredLayout::CentredLayout(QWidget* parent, QWidget* centred, int margin)
    : QLayout(parent), margin_(margin) {
  setContentsMargins(0, 0, 0, 0);
  addWidget(centred);
}

CentredLayout::~CentredLayout() {
  delete item_;
}

void CentredLayout::addItem(QLayoutItem* item) {
  // One widget only: a second one would have no place of its own.
  if (item_ != nullptr) {
    delete item;
    return;
  }
  item_ = item;
}

QLayoutItem* CentredLayout::itemAt(int index) const {
  return index == 0 ? item_ : nullptr;
}

QLayoutItem* CentredLayout::takeAt(int index) {
  if (index != 0) return nullptr;
  QLayoutItem* taken = item_;
  item_ = nullptr;
  return taken;
}

QSize CentredLayout::sizeHint() const {
  if (item_ == nullptr) return {};
  return item_->sizeHint() + QSize(2 * margin_, 2 * margin_);
}

void CentredLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  if (item_ == nullptr || item_->widget() == nullptr) return;
  QWidget* widget = item_->widget();
  const QSize least = widget->minimumSize().expandedTo(widget->minimumSizeHint());
  const int width =
      std::max(least.width(), std::min(item_->sizeHint().width(), rect.width() - 2 * margin_));
  const int height =
      std::max(least.height(), item_->hasHeightForWidth() ? item_->heightForWidth(width)
                                                          : item_->sizeHint().height());
  // Integer division drops the fraction toward zero, so a cut-off widget loses as much on both
  // sides.
  widget->setGeometry(rect.x() + (rect.width() - width) / 2,
                      rect.y() + (rect.height() - height) / 2, width, height);
}

}  // namespace vd::app
