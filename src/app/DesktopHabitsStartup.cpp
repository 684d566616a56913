// Installs the desktop habits as the application object comes up, so that main() needs no change.
// This file is linked into the executable itself (see packaging/CMakeLists.txt); in the library
// nothing refers to it and it stays out of the test programs.
#include <QApplication>

#include "app/DesktopHabits.h"

namespace {

void InstallDesktopHabitsAtStart() {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    vd::app::InstallDesktopHabits(*app);
  }
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallDesktopHabitsAtStart)
