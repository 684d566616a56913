// Tells a screen reader what changed where the focus is not: the count of a list while the user
// types, a copied number, a new text size. Each message is a notification that shows for a moment,
// which readers speak as it appears, without taking the focus from the field or the list.
#pragma once

#include <QTimer>
#include <QWidget>

namespace vd::app {

class Announcer final : public QWidget {
  Q_OBJECT
 public:
  // The pause in typing after which the last count is said.
  static constexpr int kPauseMs = 700;

  // Lives in the window: a reader takes notifications only from the window it is in.
  explicit Announcer(QWidget* window);

  // Said at once; a message still waiting for its pause is dropped.
  void say(const QString& text);
  // Said when no other message came for kPauseMs: while the user types, only the last one.
  void sayAfterPause(const QString& text);
  // Drops a message still waiting for its pause.
  void cancel();
  bool waiting() const { return pause_.isActive(); }

  // The announcer of `from`'s window; does nothing for a window without one.
  static void Announce(const QWidget* from, const QString& text);

 signals:
  // The message has gone to the reader.
  void said(const QString& text);

 private:
  QTimer pause_;
  QString pending_;
};

}  // namespace vd::app
