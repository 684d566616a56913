/*
 * Gives every ValueBox an accessible interface that a screen reader can read the shown choice
 * from. The first box built installs a factory once for the process; Qt then asks it for each
 * widget, and it returns a ValueBoxAccessible for a ValueBox and nothing for other widgets. That
 * interface reports the combo box role and gives the current text as the value, as a read-only
 * text and, on Unix, as the name. Each change of index sends value and name events, so a reader
 * speaks the new choice.
 */
#include "app/ValueBox.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>

namespace vd::app {

namespace {

// The box as a reader meets it: its role, its label, its shown text as its name (as Qt names a
// box on X) and as a read-only text, and the one action of opening its list.
class ValueBoxAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit ValueBoxAccessible(ValueBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    // Only the text interface is answered here; every other kind goes to the widget's own answer.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return box()->currentText();
#ifdef Q_OS_UNIX
    // A name set through setAccessibleName still wins; the shown text stands in only when none is
    // set.
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return box()->currentText();
#endif
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    // The popup view may not exist before the list is first opened, so a missing view counts as
    // closed.
    s.expanded = box()->view() != nullptr && box()->view()->isVisible();
    return s;
  }

  QStringList actionNames() const override {
    return QStringList(showMenuAction()) + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    // Both the show-menu and the press action open the list, because either may be sent to open a
    // box.
    if (action == showMenuAction() || action == pressAction()) {
      box()->showPopup();
    } else {
      QAccessibleWidget::doAction(action);
    }
  }

  // The shown text, read only.
  QString text(int startOffset, int endOffset) const override {
    // The offsets are character positions in the shown text: with "ExOS", text(1, 3) gives mid(1,
    // 2), "xO".
    return box()->currentText().mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override {
    return static_cast<int>(box()->currentText().size());
  }
  int cursorPosition() const override {
    // The text cannot be edited, so the cursor stays at 0, there is no selection and the setters
    // do nothing.
    return 0;
  }
  void setCursorPosition(int) override {}
  void selection(int, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
  }
  int selectionCount() const override {
    return 0;
  }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  QRect characterRect(int) const override {
    return {};
  }
  int offsetAtPoint(const QPoint&) const override {
    // -1 tells the caller that no character lies at the point.
    return -1;
  }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    return {};
  }

 private:
  ValueBox* box() const {
    return static_cast<ValueBox*>(widget());
  }
};

QAccessibleInterface* ValueBoxFactory(const QString& className, QObject* object) {
  // The class name must match exactly; qobject_cast then confirms the object before it is wrapped.
  if (className != QLatin1String(ValueBox::staticMetaObject.className())) return nullptr;
  auto* box = qobject_cast<ValueBox*>(object);
  return box != nullptr ? new ValueBoxAccessible(box) : nullptr;
}

}  // namespace

ValueBox::ValueBox(QWidget* parent) : QComboBox(parent) {
  // A static local's initialiser runs once, so the factory is installed once however many boxes
  // are built.
  static const bool installed = [] {
    QAccessible::installFactory(ValueBoxFactory);
    return true;
  }();
  (void)installed;
  // A new choice is news to whoever hears the box.
  connect(this, &QComboBox::currentIndexChanged, this, [this] {
    QAccessibleValueChangeEvent changed(this, currentText());
    QAccessible::updateAccessibility(&changed);
    // The name is announced as changed too, because on Unix the name is the shown text.
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
  });
}

}  // namespace vd::app
