#include "app/KeyMappingApplication.h"

#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include "app/SearchEdit.h"

namespace vd::app {

namespace {

// The same key event with other text and key code. Copying keeps what only the window system
// sets, such as being spontaneous, which decides whether the accessibility bridge forwards it.
class RetypedKeyEvent final : public QKeyEvent {
 public:
  RetypedKeyEvent(const QKeyEvent& typed, const QString& text) : QKeyEvent(typed) {
    m_text = text;
    // A letter's key code is its capital, as a layout with that letter reports it.
    m_key = text.at(0).toUpper().unicode();
  }
};

// The search field a key event is on its way to: the field itself, or the window holding the
// focused field, which gets the event first and hands it on.
SearchEdit* FieldTheKeyGoesTo(QObject* receiver) {
  if (auto* field = qobject_cast<SearchEdit*>(receiver)) return field;
  auto* field = qobject_cast<SearchEdit*>(QApplication::focusWidget());
  if (field == nullptr || !receiver->isWindowType()) return nullptr;
  return field->window()->windowHandle() == receiver ? field : nullptr;
}

}  // namespace

KeyMappingApplication::KeyMappingApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool KeyMappingApplication::notify(QObject* receiver, QEvent* event) {
  if (receiver != nullptr &&
      (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (SearchEdit* field = FieldTheKeyGoesTo(receiver)) {
      if (const std::optional<QString> russian = field->russianTextFor(*key)) {
        RetypedKeyEvent retyped(*key, *russian);
        const bool handled = QApplication::notify(receiver, &retyped);
        event->setAccepted(retyped.isAccepted());
        return handled;
      }
    }
  }
  return QApplication::notify(receiver, event);
}

}  // namespace vd::app
