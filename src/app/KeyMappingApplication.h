// The program's application object. With the Russian keyboard option on, a key typed in a search
// field becomes the Russian layout's key before anything else sees it: the event filters on the
// application see it too, and the accessibility bridge is one of them, forwarding each key to the
// screen reader, which must echo the letter that lands in the field and not the Latin one.
#pragma once

#include <QApplication>

namespace vd::app {

class KeyMappingApplication final : public QApplication {
  Q_OBJECT
 public:
  KeyMappingApplication(int& argc, char** argv);

  // Runs before the application's event filters, whenever they were installed.
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace vd::app
