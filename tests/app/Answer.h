// Answers the next modal question box from inside its own event loop, and notes what it asked.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace vd::app::test {

// seen stays false until a box has been answered, so a test can tell that no box appeared; buttons
// collects every button's text in the order box->buttons() gives.
struct SeenBox {
  QString title, text;
  QStringList buttons;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  bool onTop = false;
  bool seen = false;
};

// Call this before the step that opens the box. The parentless timer fires every 10 ms inside the
// box's modal loop and does nothing until a QMessageBox is the active modal widget. Then it stops,
// schedules its own deletion, records the box and clicks the answer, which ends that loop.
inline void AnswerNextBox(QMessageBox::StandardButton answer, SeenBox* seen) {
  auto* poll = new QTimer;
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, [poll, answer, seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    poll->stop();
    poll->deleteLater();
    seen->seen = true;
    seen->title = box->windowTitle();
    seen->text = box->text();
    seen->icon = box->icon();
    seen->onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    for (QAbstractButton* b : box->buttons()) seen->buttons.append(b->text());
    box->button(answer)->click();
  });
  poll->start();
}

}  // namespace vd::app::test
