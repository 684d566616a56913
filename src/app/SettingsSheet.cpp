#include "app/SettingsSheet.h"

#include <QApplication>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/TextSize.h"
#include "app/UiText.h"
#include "app/WindowMemory.h"

namespace vd::app {

SettingsSheet::SettingsSheet(QWidget* parent) : Sheet(QStringLiteral("SettingsSheet"), parent) {
  head_ = MakeHeadLabel(QStringLiteral("SettingsHeadLabel"), ui::kHeadSettings, this);
  head_->setGeometry(8, 8, 593, 21);

  group_ = new QGroupBox(ui::kSkinGroup, this);
  group_->setObjectName(QStringLiteral("SkinGroup"));
  group_->setGeometry(8, 40, 593, 178);
  buttons_ = new QButtonGroup(group_);
  buttons_->setExclusive(true);
  auto* column = new QVBoxLayout(group_);
  const QString looks[] = {ui::kLook1, ui::kLook2, ui::kLook3, ui::kLook4, ui::kLook5};
  int id = 0;
  for (const QString& text : looks) {
    auto* radio = new QRadioButton(text, group_);
    radio->setObjectName(QStringLiteral("SkinItem%1").arg(id));
    buttons_->addButton(radio, id++);
    column->addWidget(radio);
  }

  russKb_ = new QCheckBox(ui::kRussKb, this);
  russKb_->setObjectName(QStringLiteral("RussKbCheck"));
  russKb_->setGeometry(8, 227, 497, 25);

  exactYo_ = new QCheckBox(ui::kExactYo, this);
  exactYo_->setObjectName(QStringLiteral("ExactYoCheck"));
  exactYo_->setGeometry(8, 254, 497, 25);

  sizeCaption_ = new QLabel(ui::kTextSize, this);
  sizeCaption_->setObjectName(QStringLiteral("TextSizeCaption"));
  sizeCaption_->move(8, 294);
  sizeCaption_->adjustSize();
  textSize_ = new QComboBox(this);
  textSize_->setObjectName(QStringLiteral("TextSizeBox"));
  for (const int percent : TextSizes()) textSize_->addItem(QStringLiteral("%1 %").arg(percent));
  textSize_->move(sizeCaption_->x() + sizeCaption_->width() + 8, 290);
  sizeCaption_->setBuddy(textSize_);
  textSize_->setAccessibleName(ui::kTextSize.chopped(1));
  textSize_->adjustSize();
}

void SettingsSheet::setItemIndex(int index) {
  if (QAbstractButton* b = buttons_->button(index)) b->setChecked(true);
}

void SettingsSheet::setTextSize(int percent) {
  if (percent <= 0 || percent == percent_) return;
  percent_ = percent;
  SetFontOnTree(this, ScaledFont(QApplication::font(), percent));
  if (area_.isValid()) Layout(area_.width(), area_.height());
}

int SettingsSheet::neededWidth() const {
  const int sizeRow = sizeCaption_->sizeHint().width() + 8 + textSize_->sizeHint().width();
  return 16 + std::max({russKb_->sizeHint().width(), exactYo_->sizeHint().width(), sizeRow,
                        group_->sizeHint().width()});
}

void SettingsSheet::Layout(int w, int h) {
  area_ = QSize(w, h);
  const auto s = [this](int px) { return ScaledPixels(px, percent_); };
  head_->setGeometry(8, 8, w - 16, s(21));
  if (percent_ == 100) {
    group_->setGeometry(8, 40, w - 16, 178);
    russKb_->setGeometry(8, 227, 497, 25);
    exactYo_->setGeometry(8, 254, 497, 25);
    sizeCaption_->adjustSize();
    sizeCaption_->move(8, 294);
    textSize_->adjustSize();
    textSize_->move(sizeCaption_->x() + sizeCaption_->width() + 8, 290);
    return;
  }
  // Each control keeps its designed distance to the one above, at least, and its text's height.
  const auto below = [](const QWidget* above, int gap) {
    return above->geometry().bottom() + 1 + gap;
  };
  const auto tall = [](QWidget* widget, int designed) {
    return std::max(designed, widget->sizeHint().height());
  };
  group_->setGeometry(8, below(head_, 11), w - 16, tall(group_, 178));
  for (QCheckBox* check : {russKb_, exactYo_}) {
    const QWidget* above = check == russKb_ ? static_cast<QWidget*>(group_) : russKb_;
    check->setGeometry(8, below(above, check == russKb_ ? 9 : 2),
                       std::min(w - 16, std::max(497, check->sizeHint().width())), tall(check, 25));
  }
  textSize_->adjustSize();
  sizeCaption_->adjustSize();
  const int top = below(exactYo_, 11);
  textSize_->move(sizeCaption_->x() + sizeCaption_->width() + 8, top);
  sizeCaption_->move(8, top + (textSize_->height() - sizeCaption_->height()) / 2);
}

}  // namespace vd::app
