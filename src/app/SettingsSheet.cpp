/*
 * Builds the settings page as one vertical column: the head label, a group of five exclusive radio
 * buttons for the looks, two check boxes, and a row pairing the text-size caption with its box.
 * Fixed spacings between the items reproduce the designed gaps, and stretches keep everything at
 * the top left. The header's accessors hand out each control, and the chosen look is read and set
 * by radio id.
 */
#include "app/SettingsSheet.h"

#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/PageMetrics.h"
#include "app/TextSizes.h"
#include "app/UiText.h"
#include "app/ValueBox.h"
#include "app/WindowMemory.h"

namespace vd::app {

namespace {

// The designed places: the head label at (8, 8), the looks from y 40, 178 high, the two check
// boxes at y 227 and 254, 497 wide and 25 high, and the text size at y 290. Larger text keeps
// these distances between the controls and makes each as tall as its text needs.
constexpr int kGapAboveLooks = 11;
constexpr int kLooksHeight = 178;
constexpr int kGapAboveChecks = 9;
constexpr int kGapBetweenChecks = 2;
constexpr int kCheckWidth = 497;
constexpr int kCheckHeight = 25;
constexpr int kGapAboveTextSize = 11;
constexpr int kCaptionToBox = 8;

}  // namespace

SettingsSheet::SettingsSheet(QWidget* parent) : Sheet(QStringLiteral("SettingsSheet"), parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
  // No automatic spacing: every gap between items comes from the explicit addSpacing calls below.
  column->setSpacing(0);

  head_ = new HeadLabel(QStringLiteral("SettingsHeadLabel"), ui::kHeadSettings, this);
  column->addWidget(head_);
  column->addSpacing(kGapAboveLooks);

  group_ = new QGroupBox(ui::kSkinGroup, this);
  group_->setObjectName(QStringLiteral("SkinGroup"));
  group_->setMinimumHeight(kLooksHeight);
  // Fixed vertically, so a tall window gives its extra height to the bottom stretch, not to the
  // group.
  group_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  buttons_ = new QButtonGroup(group_);
  buttons_->setExclusive(true);
  auto* looks = new QVBoxLayout(group_);
  const QString names[] = {ui::kLook1, ui::kLook2, ui::kLook3, ui::kLook4, ui::kLook5};
  // Ids run 0 to 4 in list order, matching itemIndex and the SkinItem object names.
  int id = 0;
  for (const QString& text : names) {
    auto* radio = new QRadioButton(text, group_);
    radio->setObjectName(QStringLiteral("SkinItem%1").arg(id));
    if (text == ui::kLook4) {
      radio->setToolTip(ui::kLook4Description);
      radio->setAccessibleDescription(ui::kLook4Description);
    }
    buttons_->addButton(radio, id++);
    looks->addWidget(radio);
  }
  column->addWidget(group_);
  column->addSpacing(kGapAboveChecks);

  russKb_ = new QCheckBox(ui::kRussKb, this);
  russKb_->setObjectName(QStringLiteral("RussKbCheck"));
  exactYo_ = new QCheckBox(ui::kExactYo, this);
  exactYo_->setObjectName(QStringLiteral("ExactYoCheck"));
  for (QCheckBox* check : {russKb_, exactYo_}) {
    check->setMinimumSize(kCheckWidth, kCheckHeight);
    check->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    column->addWidget(check, 0, Qt::AlignLeft);
    // The small gap goes only between the two boxes; the gap after the second is
    // kGapAboveTextSize.
    if (check == russKb_) column->addSpacing(kGapBetweenChecks);
  }
  column->addSpacing(kGapAboveTextSize);

  auto* sizeRow = new QHBoxLayout;
  sizeRow->setSpacing(kCaptionToBox);
  sizeCaption_ = new QLabel(ui::kTextSize, this);
  sizeCaption_->setObjectName(QStringLiteral("TextSizeCaption"));
  textSize_ = new ValueBox(this);
  textSize_->setObjectName(QStringLiteral("TextSizeBox"));
  // One item per entry of TextSizes, shown as e.g. "125 %".
  for (const int percent : TextSizes()) textSize_->addItem(QStringLiteral("%1 %").arg(percent));
  // The caption names the box: it labels it, and is its buddy.
  sizeCaption_->setBuddy(textSize_);
  sizeRow->addWidget(sizeCaption_);
  sizeRow->addWidget(textSize_);
  // Keeps caption and box at their own widths on the left of the row.
  sizeRow->addStretch(1);
  column->addLayout(sizeRow);
  column->addStretch(1);
}

void SettingsSheet::setItemIndex(int index) {
  // An index with no button, such as -1 or 5, leaves the current choice unchanged.
  if (QAbstractButton* b = buttons_->button(index)) b->setChecked(true);
}

QSize SettingsSheet::minimumSizeHint() const {
  // Width from the preferred size, so check box texts wider than 497 are not clipped; height from
  // the minimum layout.
  return {layout()->sizeHint().width(), layout()->minimumSize().height()};
}

}  // namespace vd::app
