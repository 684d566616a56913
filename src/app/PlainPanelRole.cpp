#include "app/PlainPanelRole.h"

#include <QAccessibleWidget>
#include <QFrame>

namespace vd::app {

namespace {

QAccessibleInterface* PlainPanelFactory(const QString& className, QObject* object) {
  // Asked for the object's own class first and then for each base class: a frame class that no
  // other factory knows ends up here too, and is a container all the same.
  if (className != QLatin1String(QFrame::staticMetaObject.className())) return nullptr;
  auto* frame = qobject_cast<QFrame*>(object);
  if (frame == nullptr || frame->isWindow()) return nullptr;
  return new QAccessibleWidget(frame, QAccessible::Client);
}

}  // namespace

void InstallPlainPanelRole() {
  static const bool installed = [] {
    QAccessible::installFactory(PlainPanelFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace vd::app
