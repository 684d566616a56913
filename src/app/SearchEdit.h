// A search field: upper case as the user types or pastes (Cyrillic too), only characters the
// directory's code page can hold, a Russian context menu, and the Russian keyboard option for
// systems where the input layout cannot be forced.
#pragma once

#include <QLineEdit>
#include <QValidator>
#include <functional>

namespace vd::app {

class UpperCaseValidator final : public QValidator {
  Q_OBJECT
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override;
};

class SearchEdit final : public QLineEdit {
  Q_OBJECT
 public:
  SearchEdit(int maxLength, QWidget* parent = nullptr);

  // Asked on every key: true while the Russian keyboard option is on.
  void setRussianKeyboard(std::function<bool()> isOn) { russianKeyboard_ = std::move(isOn); }
  // Native scan codes are X keycodes (true under X); otherwise keys are known by their character.
  void setScanCodesAreX11(bool yes) { scanCodesAreX11_ = yes; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  std::function<bool()> russianKeyboard_;
  bool scanCodesAreX11_;
};

}  // namespace vd::app
