/*
 * Each window's Announcer is shown to screen readers through an accessible interface with the
 * Notification role, made by a factory installed on first construction, and every message becomes
 * its accessible name. say() sends at once; sayAfterPause() keeps only the latest text in pending_
 * and restarts a single-shot timer, whose timeout hands that text to say(), which clears it;
 * cancel() drops it.
 */
#include "app/Announcer.h"

#include <QAccessibleWidget>

namespace vd::app {

namespace {

QAccessibleInterface* AnnouncerFactory(const QString& className, QObject* object) {
  if (className != QLatin1String(Announcer::staticMetaObject.className())) return nullptr;
  auto* announcer = qobject_cast<Announcer*>(object);
  return announcer != nullptr ? new QAccessibleWidget(announcer, QAccessible::Notification)
                              : nullptr;
}

}  // namespace

Announcer::Announcer(QWidget* window) : QWidget(window) {
  // A function-local static runs its initialiser once, so the factory is installed by the first
  // announcer however many windows make one.
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(AnnouncerFactory);
    return true;
  }();
  (void)factoryInstalled;
  setObjectName(QStringLiteral("Announcer"));
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // It draws nothing and takes no room: only the accessibility tree sees it.
  setGeometry(0, 0, 0, 0);
  hide();
  pause_.setSingleShot(true);
  pause_.setInterval(kPauseMs);
  connect(&pause_, &QTimer::timeout, this, [this] {
    // Copied first, because say() clears pending_ before it reads the text.
    const QString text = pending_;
    say(text);
  });
}

void Announcer::say(const QString& text) {
  pause_.stop();
  pending_.clear();
  if (text.isEmpty()) return;
  // Readers speak a notification when it appears; the same message again must appear again.
  hide();
  setAccessibleName(text);
  show();
  emit said(text);
}

void Announcer::sayAfterPause(const QString& text) {
  pending_ = text;
  pause_.start();
}

void Announcer::cancel() {
  pause_.stop();
  pending_.clear();
}

void Announcer::Announce(const QWidget* from, const QString& text) {
  if (from == nullptr) return;
  if (auto* announcer =
          from->window()->findChild<Announcer*>(QString(), Qt::FindDirectChildrenOnly))
    announcer->say(text);
}

}  // namespace vd::app
