/*
 * Shows one link as rich text whose colour is taken from the palette's WindowText, rebuilt by
 * Render on setLink and on palette or style changes. The first LinkLabel made installs an
 * accessibility factory, so a screen reader sees a Link whose press action opens the url. Enter
 * opens the url, or emits linkActivated when external links are off, and Tab moves past the label
 * as past any widget.
 */
#include "app/LinkLabel.h"

#include <QAccessibleWidget>
#include <QDesktopServices>
#include <QEvent>
#include <QKeyEvent>
#include <QUrl>

namespace vd::app {

namespace {

// Read out as the link it is, and followed from the reader as a click follows it.
class LinkLabelAccessible final : public QAccessibleWidget {
 public:
  explicit LinkLabelAccessible(LinkLabel* label) : QAccessibleWidget(label, QAccessible::Link) {}

  QStringList actionNames() const override {
    return QStringList(pressAction()) + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (action == pressAction()) {
      QDesktopServices::openUrl(QUrl(static_cast<LinkLabel*>(widget())->url()));
    } else {
      QAccessibleWidget::doAction(action);
    }
  }
};

QAccessibleInterface* LinkLabelFactory(const QString& className, QObject* object) {
  // Any other class gets null, so Qt falls back to its default interface for it.
  if (className != QLatin1String(LinkLabel::staticMetaObject.className())) return nullptr;
  auto* label = qobject_cast<LinkLabel*>(object);
  return label != nullptr ? new LinkLabelAccessible(label) : nullptr;
}

}  // namespace

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent) {
  // A function-local static is initialised once, so the factory is installed only once however
  // many labels are made.
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(LinkLabelFactory);
    return true;
  }();
  (void)factoryInstalled;
  setTextFormat(Qt::RichText);
  // Tab reaches the link and Enter follows it, as a click does.
  setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  setFocusPolicy(Qt::TabFocus);
}

void LinkLabel::setLink(const QString& url, const QString& text) {
  url_ = url;
  text_ = text;
  Render();
}

void LinkLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) Render();
}

void LinkLabel::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Masking off the keypad flag accepts keypad Enter too; Enter with Shift or Ctrl goes to QLabel.
  if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !url_.isEmpty()) {
    if (openExternalLinks()) {
      QDesktopServices::openUrl(QUrl(url_));
    } else {
      emit linkActivated(url_);
    }
    event->accept();
    return;
  }
  QLabel::keyPressEvent(event);
}

bool LinkLabel::focusNextPrevChild(bool next) {
  // QWidget's version is called, skipping QLabel's stepping between the links inside its text.
  return QWidget::focusNextPrevChild(next);
}

void LinkLabel::Render() {
  // Without a url the text is left unchanged.
  if (url_.isEmpty()) return;
  const QString colour = palette().color(QPalette::WindowText).name();
  setText(QStringLiteral("<a href=\"%1\" style=\"color:%2\">%3</a>")
              .arg(url_.toHtmlEscaped(), colour, text_.toHtmlEscaped()));
}

}  // namespace vd::app
