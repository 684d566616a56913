// The captioned search fields under a look-up page's heading. At the designed text size each
// caption and field stands where the page was designed to have it, the last field reaching the
// right edge where the page says so. Larger text grows the places and gaps with it, widens what
// must show whole, and moves a caption and its field that would cross the right edge to the start
// of a next line.
#pragma once

#include <QLabel>
#include <QLayout>
#include <vector>

#include "app/SearchEdit.h"

namespace vd::app {

class FieldRowLayout final : public QLayout {
  Q_OBJECT
 public:
  // Where a caption and its field were designed to stand, counted from the row's left edge.
  struct Place {
    int captionX = 0;
    int x = 0;
    int width = 0;
    QString wholeText = {};  // the text the field is made wide enough for, at every text size
  };

  explicit FieldRowLayout(QWidget* parent);
  ~FieldRowLayout() override;

  void addField(QLabel* caption, SearchEdit* field, const Place& place);
  void setLastFieldStretches(bool yes) { lastStretches_ = yes; }
  // The text size in percent: places, gaps and the fields' height grow with it.
  void setScale(int percent);

  void addItem(QLayoutItem* item) override;
  int count() const override { return static_cast<int>(items_.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  void setGeometry(const QRect& rect) override;

 private:
  struct Field {
    QLabel* caption;
    SearchEdit* edit;
    Place place;
  };
  // Places the fields in rect when apply is true; the height they take at rect's width.
  int Arrange(const QRect& rect, bool apply) const;

  std::vector<QLayoutItem*> items_;
  std::vector<Field> fields_;
  bool lastStretches_ = false;
  int percent_ = 100;
};

}  // namespace vd::app
