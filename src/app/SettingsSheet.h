// The settings page: the five looks, the Russian keyboard option and the text size.
#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>

#include "app/Sheets.h"

namespace vd::app {

class SettingsSheet final : public Sheet {
  Q_OBJECT
 public:
  explicit SettingsSheet(QWidget* parent = nullptr);

  QLabel* headLabel() const { return head_; }
  QGroupBox* skinGroup() const { return group_; }
  QButtonGroup* skinButtons() const { return buttons_; }
  QCheckBox* russKbCheck() const { return russKb_; }
  QCheckBox* exactYoCheck() const { return exactYo_; }
  QComboBox* textSizeBox() const { return textSize_; }

  // The radio item shown as chosen, 0 to 4; -1 when none is.
  int itemIndex() const { return buttons_->checkedId(); }
  void setItemIndex(int index);

  QLabel* textSizeCaption() const { return sizeCaption_; }
  // No narrower than every control's text needs at the present text size: the check boxes' designed
  // width is a least width, and their texts may be wider.
  QSize minimumSizeHint() const override;

 private:
  HeadLabel* head_;
  QGroupBox* group_;
  QButtonGroup* buttons_;
  QCheckBox* russKb_;
  QCheckBox* exactYo_;
  QLabel* sizeCaption_;
  QComboBox* textSize_;
};

}  // namespace vd::app
