// Shares a result list's width out among its columns (the rules are ShareWidth's) after every
// new list, resize, text size and drag. The texts are measured straight from the model's display
// strings in the list's font, for the rows in view and a sample spread over the rest, each text
// once per font: a keystroke that brings a new list measures only the texts it has not seen.
// A column sized from outside (a drag, a remembered width) is the user's: it keeps the width
// given, and that column is held at it until the text size changes; the others then give way
// only down to their captions, and past that the list scrolls sideways.
#pragma once

#include <QObject>
#include <vector>

#include "app/ColumnShares.h"
#include "app/TextWidths.h"

class QTableView;

namespace vd::app {

class ColumnFitter final : public QObject {
  Q_OBJECT
 public:
  // Rows measured beyond those in view, spread evenly over the list.
  static constexpr int kSampledRows = 32;

  explicit ColumnFitter(QTableView* view);

  void setKeyColumns(std::vector<int> columns);
  bool isKeyColumn(int column) const;
  // The widths given are at the designed text size; percent grows them.
  void setScale(int percent);
  // The width a column wants at the designed text size.
  void setPreferredWidth(int column, int designedWidth);
  // The same, in pixels at the present text size.
  void setPreferredPixels(int column, int pixels);
  // The widths the user gave columns (by a drag, or remembered from one), in pixels at the
  // present text size; 0 for a column the user never sized.
  std::vector<int> userWidths() const;

  void Fit();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SectionResized(int section, int newSize);
  std::vector<ColumnNeed> Measure();
  // The widest cell text of each column, among the rows in view and the sample.
  std::vector<int> TextNeeds();
  int Preferred(int column) const;
  void EnsureColumn(int column);

  QTableView* view_;
  QWidget* viewport_;
  std::vector<int> keys_;
  std::vector<int> preferred_;  // at the designed text size, in hundredths of a pixel
  std::vector<bool> userSet_;
  TextWidths textWidths_;
  int percent_ = 100;
  int held_ = -1;
  bool fitting_ = false;
  bool refit_ = false;  // the viewport was resized while fitting
  bool refitting_ = false;
};

}  // namespace vd::app
