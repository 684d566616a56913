// What many window tests do: reach a look-up page of a window on fakes, type text the way a
// keyboard layout delivers it, and keep what they write through the real settings store in a place
// of the tests' own.
#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

#include "FakeDirectory.h"
#include "platform/SettingsPlace.h"

namespace vd::app::test {

// The look-up page of navigation item 0 to 3.
inline SearchSheet* PageOf(Harness& h, int item) {
  SearchSheet* pages[] = {h.form->FlatSheet, h.form->OrgSheet, h.form->PhoneSheet,
                          h.form->CodesSheet};
  return pages[item];
}

// Types `text` into `w` one character at a time, each as a key press that carries its character
// and no key code: that is how a Cyrillic layout's keys arrive, and QTest::keyClicks cannot send
// them.
inline void TypeText(QWidget* w, const QString& text) {
  for (const QChar ch : text)
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Where tests keep settings written through the real store: beside the product's place, never it,
// so that a test run leaves alone the settings of the person who runs it.
// Kept the way the product's own place is kept (a typed registry on Windows), under another name.
inline SettingsPlace TestSettingsPlace() {
  SettingsPlace place = UserSettingsPlace();
#ifdef Q_OS_WIN
  place.name = "HKEY_CURRENT_USER\\Software\\VarnelDialumTests";
#else
  place.name = "VarnelDialumTests";
#endif
  return place;
}

}  // namespace vd::app::test
