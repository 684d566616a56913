#include "app/SearchEdit.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>

#include "app/ApplicationTextSize.h"
#include "app/RussianLayout.h"
#include "app/UiText.h"
#include "common/Cp1251.h"

namespace vd::app {

namespace {

constexpr int kSmallestPixelSize = 9;
// QLineEdit keeps this much room on each side of its text, inside the style's contents.
constexpr int kTextSideMargin = 2;
constexpr int kClearButtonPadding = 6;  // around the clear button's icon

bool FitsCodePage(QChar c) {
  return Utf8ToCp1251(QString(c).toStdString()).has_value();
}

}  // namespace

QValidator::State UpperCaseValidator::validate(QString& input, int& pos) const {
  QString kept;
  kept.reserve(input.size());
  int newPos = pos;
  for (int i = 0; i < input.size(); ++i) {
    const QChar c = input.at(i);
    if (c.isPrint() && FitsCodePage(c)) {
      kept.append(c);
    } else if (i < pos) {
      --newPos;
    }
  }
  input = kept.toUpper();
  pos = std::min<int>(newPos, static_cast<int>(input.size()));
  return Acceptable;
}

SearchEdit::SearchEdit(int maxLength, QWidget* parent)
    : QLineEdit(parent), scanCodesAreX11_(QGuiApplication::platformName() == QLatin1String("xcb")) {
  setMaxLength(maxLength);
  setValidator(new UpperCaseValidator(this));
  // The fields have a face and size of their own, which follow the window's text size.
  setFont(FieldFontFor(QApplication::font()));
  qApp->installEventFilter(this);
  // The button shows only while there is text, and clearing is a change like any other: the
  // page searches again.
  setClearButtonEnabled(true);
  // The button is drawn as a glyph only; a screen reader needs its name.
  for (QAction* action : actions()) {
    action->setText(ui::kClearField);
    action->setToolTip(ui::kClearField);
  }
  for (QToolButton* button : findChildren<QToolButton*>())
    button->setAccessibleName(ui::kClearField);
}

void SearchEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && !text().isEmpty()) {
    clear();
    event->accept();
    return;
  }
  if ((event->key() == Qt::Key_Down || event->key() == Qt::Key_Return ||
       event->key() == Qt::Key_Enter) &&
      (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    event->accept();
    emit toListRequested();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

std::optional<QString> SearchEdit::russianTextFor(const QKeyEvent& event) const {
  const QString typed = event.text();
  if (!russianKeyboard_ || typed.size() != 1 || !russianKeyboard_() ||
      (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
    return std::nullopt;
  const std::uint32_t keycode = scanCodesAreX11_ ? event.nativeScanCode() : 0;
  const bool shift = event.modifiers().testFlag(Qt::ShiftModifier);
  const auto russian = RussianForKey(keycode, typed.at(0).unicode(), shift);
  if (!russian || *russian == typed.at(0).unicode()) return std::nullopt;
  return QString(QChar(*russian));
}

void SearchEdit::setLongestText(const QString& text) {
  longestText_ = text;
  // The narrow fields of initials and numbers would give a third of their width to the button and
  // scroll their text out of sight; Esc still empties them.
  if (!text.isEmpty()) setClearButtonEnabled(false);
  fullPixelSize_ = font().pixelSize();
  FitFont();
}

int SearchEdit::widthToShow(const QString& text) const {
  QStyleOptionFrame option;
  initStyleOption(&option);
  const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
  const int frame = width() - contents.width();
  const int button = isClearButtonEnabled()
                         ? style()->pixelMetric(QStyle::PM_LineEditIconSize, nullptr, this) +
                               kClearButtonPadding +
                               style()->pixelMetric(QStyle::PM_LineEditIconMargin, nullptr, this)
                         : 0;
  return fontMetrics().horizontalAdvance(text) + 2 * kTextSideMargin + 1 + frame + button +
         textMargins().left() + textMargins().right();
}

bool SearchEdit::Fits(const QFont& font) const {
  QStyleOptionFrame option;
  initStyleOption(&option);
  const QRect contents = style()
                             ->subElementRect(QStyle::SE_LineEditContents, &option, this)
                             .marginsRemoved(textMargins());
  // One pixel more for the cursor after the last character.
  return QFontMetrics(font).horizontalAdvance(longestText_) + 2 * kTextSideMargin + 1 <=
         contents.width();
}

void SearchEdit::FitFont() {
  if (longestText_.isEmpty() || fullPixelSize_ <= 0 || fitting_) return;
  fitting_ = true;
  QFont fitted = font();
  for (int size = fullPixelSize_; size >= kSmallestPixelSize; --size) {
    fitted.setPixelSize(size);
    if (Fits(fitted)) break;
  }
  if (fitted != font()) setFont(fitted);
  fitting_ = false;
}

void SearchEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  FitFont();
}

void SearchEdit::changeEvent(QEvent* event) {
  QLineEdit::changeEvent(event);
  if (fitting_) return;
  // A font given from outside (a larger text size) is the new full size; a look brings other
  // borders and padding.
  if (event->type() == QEvent::FontChange && font().pixelSize() > 0) {
    fullPixelSize_ = font().pixelSize();
    FitFont();
  } else if (event->type() == QEvent::StyleChange) {
    FitFont();
  }
}

bool SearchEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == qApp && event->type() == QEvent::ApplicationFontChange)
    setFont(FieldFontFor(QApplication::font()));
  return QLineEdit::eventFilter(watched, event);
}

void SearchEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  const bool writable = !isReadOnly();
  menu.addAction(ui::kEditUndo, this, &QLineEdit::undo)->setEnabled(writable && isUndoAvailable());
  menu.addSeparator();
  menu.addAction(ui::kEditCut, this, &QLineEdit::cut)->setEnabled(writable && hasSelectedText());
  menu.addAction(ui::kEditCopy, this, &QLineEdit::copy)->setEnabled(hasSelectedText());
  menu.addAction(ui::kEditPaste, this, &QLineEdit::paste)->setEnabled(writable);
  menu.addAction(ui::kEditDelete, this, [this] { del(); })
      ->setEnabled(writable && hasSelectedText());
  menu.addSeparator();
  menu.addAction(ui::kEditSelectAll, this, &QLineEdit::selectAll)->setEnabled(!text().isEmpty());
  menu.exec(event->globalPos());
}

}  // namespace vd::app
