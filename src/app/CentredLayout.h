// Holds one widget in the middle of its area, as wide as the widget prefers up to the area less
// a margin, and as tall as that width needs. Unlike Qt's own layouts it keeps the widget centred
// when the area is smaller than the widget: the widget is then cut off equally on both sides, and
// the area is never made larger for it.
#pragma once

#include <QLayout>

namespace vd::app {

class CentredLayout final : public QLayout {
  Q_OBJECT
 public:
  CentredLayout(QWidget* parent, QWidget* centred, int margin);
  ~CentredLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override { return item_ != nullptr ? 1 : 0; }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  QSize sizeHint() const override;
  QSize minimumSize() const override { return {0, 0}; }
  void setGeometry(const QRect& rect) override;

 private:
  QLayoutItem* item_ = nullptr;
  int margin_;
};

}  // namespace vd::app
