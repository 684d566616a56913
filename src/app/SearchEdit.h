// A search field: upper case as the user types or pastes (Cyrillic too), only characters the
// directory's code page can hold, a Russian context menu, and the Russian keyboard option for
// systems where the input layout cannot be forced (the application maps those keys).
#pragma once

#include <QLineEdit>
#include <QValidator>
#include <functional>
#include <optional>

class QKeyEvent;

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
  // The text the Russian layout would give for this key, while the option is on and the key is
  // one it changes; the application hands the field that key instead (KeyMappingApplication).
  std::optional<QString> russianTextFor(const QKeyEvent& event) const;

  // The longest text the field must show whole: its font gets smaller, down to a readable size,
  // until that text fits the field in the current look.
  void setLongestText(const QString& text);
  // How wide the field must be to show text whole at its present font, beside its clear button.
  int widthToShow(const QString& text) const;

 signals:
  // Down, Enter or Return: the user is done typing and goes on to the list.
  void toListRequested();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  // The application's font changed: the field's own face follows it.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FitFont();
  bool Fits(const QFont& font) const;

  std::function<bool()> russianKeyboard_;
  bool scanCodesAreX11_;
  QString longestText_;
  int fullPixelSize_ = 0;  // the font size the field was given, before fitting
  bool fitting_ = false;
};

}  // namespace vd::app
