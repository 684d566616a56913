// Varnel Dialum: one running copy per user, the main window and the splash, then the event loop.
#include <QApplication>

#include "app/DefaultDirectory.h"
#include "app/Help.h"
#include "app/Looks.h"
#include "app/MainForm.h"
#include "app/QSettingsStore.h"
#include "app/SingleInstance.h"
#include "app/SplashForm.h"
#include "app/UiText.h"

int main(int argc, char** argv) {
  // A second copy leaves before it opens any window.
  vd::app::SingleInstance instance;
  if (!instance.Acquire()) return 0;

  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("VarnelDialum"));
  QApplication::setApplicationName(vd::app::ui::kAppTitle);
  QApplication::setWindowIcon(vd::app::AppIcon());
  vd::app::SetUpFonts();

  auto directory = vd::app::MakeEmbeddedDirectory();
  vd::app::QSettingsStore settings;
  vd::app::DesktopHelpOpener help;
  vd::app::FormServices services;
  services.directory = directory.get();
  services.settings = &settings;
  services.help = &help;

  vd::app::TSingleForm form(services);
  vd::app::TSplashForm splash;
  form.setSplash(&splash);
  form.show();
  return QApplication::exec();
}
