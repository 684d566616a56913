#include "app/SettingsSheet.h"

#include <QRadioButton>
#include <QVBoxLayout>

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

  auto* sizeCaption = new QLabel(ui::kTextSize, this);
  sizeCaption->setObjectName(QStringLiteral("TextSizeCaption"));
  sizeCaption->move(8, 294);
  sizeCaption->adjustSize();
  textSize_ = new QComboBox(this);
  textSize_->setObjectName(QStringLiteral("TextSizeBox"));
  for (const int percent : TextSizes()) textSize_->addItem(QStringLiteral("%1 %").arg(percent));
  textSize_->move(sizeCaption->x() + sizeCaption->width() + 8, 290);
  sizeCaption->setBuddy(textSize_);
  textSize_->setAccessibleName(ui::kTextSize.chopped(1));
  textSize_->adjustSize();
}

void SettingsSheet::setItemIndex(int index) {
  if (QAbstractButton* b = buttons_->button(index)) b->setChecked(true);
}

void SettingsSheet::Layout(int w, int h) {
  (void)h;
  head_->setGeometry(8, 8, w - 16, 21);
  group_->setGeometry(group_->x(), group_->y(), w - 8 - group_->x(), group_->height());
}

}  // namespace vd::app
