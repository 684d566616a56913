// The settings page: the five looks and the Russian keyboard option.
#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>

#include "app/Sheets.h"

namespace vd::app {

class SettingsSheet final : public Sheet {
  Q_OBJECT
 public:
  explicit SettingsSheet(QWidget* parent = nullptr);
  void Layout(int w, int h) override;

  QLabel* headLabel() const { return head_; }
  QGroupBox* skinGroup() const { return group_; }
  QButtonGroup* skinButtons() const { return buttons_; }
  QCheckBox* russKbCheck() const { return russKb_; }

  // The radio item shown as chosen, 0 to 4; -1 when none is.
  int itemIndex() const { return buttons_->checkedId(); }
  void setItemIndex(int index);

 private:
  QLabel* head_;
  QGroupBox* group_;
  QButtonGroup* buttons_;
  QCheckBox* russKb_;
};

}  // namespace vd::app
