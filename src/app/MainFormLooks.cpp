// The looks and the settings of the settings page: applied to the window, remembered, and the
// keyboard layout that one of them asks for.
#include <QApplication>

#include "app/Looks.h"
#include "app/MainForm.h"
#include "app/OutlineStyle.h"
#include "app/ReadablePalette.h"
#include "platform/KeyboardLayout.h"

namespace vd::app {

void TSingleForm::ApplyLook(std::uint32_t skinNum) {
  InstallOutlineStyle();
  qApp->setPalette(ReadablePalette(platformPalette_));
  qApp->setStyleSheet(SkinStyleSheet(skinNum));
  const bool skinned = skinNum != kPlainLook;
  if (!isVisible()) {
    frame_->SetSkinned(skinned);
  } else if (skinned != frame_->frameless()) {
    // Re-creating the window inside the click that asked for it would pull the window from under
    // the mouse; it happens as soon as that click is over.
    QMetaObject::invokeMethod(
        this, [this] { frame_->SetSkinned(settings_.SkinNum != kPlainLook); },
        Qt::QueuedConnection);
  }
  Caption->UpdateButtons(isMaximized(), frame_->rolledUp());
}

void TSingleForm::ApplySettings() {
  FApplyingSettings = true;
  ApplyLook(settings_.SkinNum);
  SettingsPage->setItemIndex(static_cast<int>(settings_.SkinNum) - 1);
  SettingsPage->russKbCheck()->setChecked(settings_.RussianKb != 0);
  SaveSettings(*services_.settings, settings_);
  FApplyingSettings = false;
}

void TSingleForm::SkinGroupChecked() {
  if (FApplyingSettings) return;
  settings_.SkinNum = static_cast<std::uint32_t>(SettingsPage->itemIndex() + 1);
  ApplySettings();
}

void TSingleForm::RussKbCheckClick() {
  if (FApplyingSettings) return;
  settings_.RussianKb = SettingsPage->russKbCheck()->isChecked() ? 1 : 0;
  ApplySettings();
}

void TSingleForm::ExactYoCheckClick() {
  const std::uint32_t exact = SettingsPage->exactYoCheck()->isChecked() ? 1 : 0;
  if (exact == settings_.ExactYo) return;
  settings_.ExactYo = exact;
  services_.settings->WriteDword(kExactYoValue, exact);
  // The look-up pages search again when they are next shown; the open page is this one.
  services_.directory->SetExactLetters(exact != 0);
}

void TSingleForm::LayoutTimerTimer() {
  if (settings_.RussianKb == 0) return;
  // Where no layout belongs to a process, the search fields translate keys themselves.
  systemLayoutRussian_ = ActivateRussianKeyboardLayout();
}

}  // namespace vd::app
