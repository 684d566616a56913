// Shares a result list's width out among its columns. The columns keep the widths they were given
// (designed, remembered or dragged, grown with the text size) while they fit; the last column (the
// address, or the dialing code) takes what the others leave. When the view is too narrow for them,
// width is taken back in this order, widest first, so that no sideways scroll bar is needed:
//   1. from columns wider than their texts and caption need;
//   2. from the columns that are not key columns, down to their caption (cut cells have tooltips);
//   3. from those again, down to a few letters;
//   4. from the key columns after the first, down to their captions and then to a few letters.
// So the key columns (the number, the name, the code) are shown whole wherever that can be done,
// and the first of them always; the column the list is ordered by keeps its caption and arrow. A
// column sized from outside (a drag, a remembered width) keeps its width until the text size
// changes; the others then give way only down to their captions, and past that the list scrolls
// sideways.
#pragma once

#include <QObject>
#include <vector>

class QTableView;

namespace vd::app {

class ColumnFitter final : public QObject {
  Q_OBJECT
 public:
  explicit ColumnFitter(QTableView* view);

  void setKeyColumns(std::vector<int> columns);
  bool isKeyColumn(int column) const;
  // The widths given are at the designed text size; percent grows them.
  void setScale(int percent);
  // The width a column wants at the designed text size (what dragging it also sets).
  void setPreferredWidth(int column, int designedWidth);
  // The same, in pixels at the present text size.
  void setPreferredPixels(int column, int pixels);

  void Fit();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Column {
    int width = 0;    // being worked out
    int whole = 0;    // its caption and the texts of the rows in view
    int caption = 0;  // its caption alone
    int floor = 0;    // the narrowest it is ever made
    bool key = false;
    bool primary = false;  // the first key column, never cut
    bool pinned = false;
  };

  void SectionResized(int section, int newSize);
  std::vector<Column> Measure() const;
  int Preferred(int column) const;

  QTableView* view_;
  QWidget* viewport_;
  std::vector<int> keys_;
  std::vector<int> preferred_;  // at the designed text size, in hundredths of a pixel
  int percent_ = 100;
  int pinned_ = -1;
  bool fitting_ = false;
  bool refit_ = false;  // the viewport was resized while fitting
  bool refitting_ = false;
};

// Takes excess pixels from the columns above their targets, widest first, evening them out; a
// column stops at its target. Returns the excess that could not be taken (as it was, when none).
int TakeWidth(std::vector<int>& widths, const std::vector<int>& targets, int excess);

}  // namespace vd::app
