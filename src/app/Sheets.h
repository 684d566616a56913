// The pages of the window. A page tells when it is shown, since showing a search page runs its
// search; each page is laid out by its own layout in whatever area the window gives it.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QTableView>
#include <QWidget>
#include <vector>

#include "app/ColumnFitter.h"
#include "app/FieldRowLayout.h"
#include "app/HeadLabel.h"
#include "app/ResultCount.h"
#include "app/ResultModel.h"
#include "app/SearchEdit.h"

namespace vd::app {

class Sheet : public QWidget {
  Q_OBJECT
 public:
  explicit Sheet(const QString& objectName, QWidget* parent = nullptr);

 signals:
  void shown();

 protected:
  void showEvent(QShowEvent* event) override;
};

struct FieldSpec {
  QString objectName;
  QString caption;
  int captionX;
  int x;
  int width;
  int maxLength;
  QString longestText = {};  // the text the field must show whole, where its width is tight
  QString wholeText = {};    // the text the field is made wide enough for, at every text size
};

struct SearchPageSpec {
  QString sheetName, headName, headText, panelName, listName;
  std::vector<FieldSpec> fields;
  std::vector<ColumnSpec> columns;
  bool lastFieldStretches;
  // The columns people come for, which are always shown whole.
  std::vector<int> keyColumns = {};
};

class SearchSheet final : public Sheet {
  Q_OBJECT
 public:
  SearchSheet(const SearchPageSpec& layout, ResultModel::RowProvider rows,
              QWidget* parent = nullptr);

  // Text size in percent of the designed size. The text itself follows the application's font;
  // the places and gaps of the fields, the rows and the columns grow with it here, and fields that
  // no longer fit beside each other go on to a next line.
  void followTextSize(int percent);
  int textSize() const { return textSize_; }

  const std::vector<SearchEdit*>& fields() const { return fields_; }
  const std::vector<QLabel*>& captions() const { return captions_; }
  ResultModel* model() const { return model_; }
  QTableView* view() const { return view_; }
  HeadLabel* headLabel() const { return head_; }
  QFrame* panel() const { return panel_; }
  ResultCountLabel* countLabel() const { return count_; }
  ColumnFitter* columnFitter() const { return fitter_; }

  // After a search: how many rows it found, and whether it stopped at its cap.
  // The count is also the description of the fields and the list, which a screen reader speaks
  // when it changes on the control that has the focus.
  void showCount(std::size_t count, bool capped);
  // The header's arrow on the column that orders the list; -1 for a list in a fixed order.
  void showSortColumn(int column);
  // Where typing goes when the page comes up: its first field.
  void focusFirstField();

 signals:
  void columnClicked(int column);

 protected:
  // Alt and a caption's letter pressed in a Latin layout, in a field or the list: the field of
  // the Russian letter on that key (a field would otherwise take the key as its own).
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  HeadLabel* head_;
  FieldRowLayout* row_;
  QSpacerItem* gapAboveFields_;
  QSpacerItem* gapAboveList_;
  std::vector<QLabel*> captions_;
  std::vector<SearchEdit*> fields_;
  QFrame* panel_;
  QTableView* view_;
  ResultModel* model_;
  ResultCountLabel* count_;
  ColumnFitter* fitter_;
  int textSize_ = 100;
  int designedNumberWidth_;
};

}  // namespace vd::app
