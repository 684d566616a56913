// Varnel Dialum: one running copy per user, the main window and the splash, then the event loop.
#include <QApplication>
#include <QMessageBox>

#include "app/DesktopHabits.h"
#include "app/EmbeddedDirectory.h"
#include "app/Help.h"
#include "app/KeyMappingApplication.h"
#include "app/Looks.h"
#include "app/MainForm.h"
#include "app/QSettingsStore.h"
#include "app/QtTranslations.h"
#include "app/SingleInstance.h"
#include "app/SplashForm.h"
#include "app/UiText.h"
#include "payload/ExecutablePath.h"
#include "payload/LoadDatabase.h"
#include "platform/InterruptCleanup.h"

#ifdef VD_CARRIES_DATABASE
#include "DefaultDatabaseSize.h"
#endif
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "VersionText.h"

namespace {

// Answered before anything needs a display or takes the single-instance lock, so that they work
// over ssh and in scripts.
std::optional<int> AnswerCommandLine(int argc, char** argv) {
  if (argc < 2) return std::nullopt;
  if (std::strcmp(argv[1], "--version") == 0) {
    std::string town = vd::kEditionTown;
    std::string number = vd::kEditionNumber;
#ifdef VD_CARRIES_DATABASE
    // An edition embedded after the build names itself; an archive without the text, the build's.
    if (const auto carried = vd::ReadCarriedEdition(vd::RunningExecutablePath(), vd::ArchiveSize)) {
      town = carried->town;
      number = carried->number;
    }
#endif
    std::printf("varnel-dialum %s (%s, edition %s)\n", vd::kVersionText, town.c_str(),
                number.c_str());
    return 0;
  }
  // Everything else is Qt's (-platform, -style ...).
  if (std::strcmp(argv[1], "--help") != 0 && std::strcmp(argv[1], "-h") != 0) return std::nullopt;
  std::printf(
      "usage: varnel-dialum [-h | --help | --version]\n"
      "Opens the telephone directory it carries; see man varnel-dialum.\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (const std::optional<int> status = AnswerCommandLine(argc, argv)) return *status;
  // A killed start-up leaves no unpacked directory in the temporary folder.
  vd::RemoveTemporariesOnInterrupt();
  // A second copy opens no window: it brings the running one to the front and leaves.
  vd::app::SingleInstance instance;
  const bool running = instance.Acquire();
  if (!running && instance.HeldElsewhere()) {
    instance.KnockAtRunningCopy();
    return 0;
  }

  vd::app::KeyMappingApplication app(argc, argv);
  if (!running) {
    // No lock could be made at all: leaving in silence would look like a start that never came.
    const QString why = instance.LockPath().isEmpty()
                            ? vd::app::ui::kNoRuntimeFolder
                            : vd::app::ui::kNoInstanceLock.arg(instance.LockPath());
    QMessageBox::critical(nullptr, vd::app::ui::kStartCaption, why);
    return 1;
  }
  QApplication::setOrganizationName(QStringLiteral("VarnelDialum"));
  QApplication::setApplicationName(vd::app::ui::kAppTitle);
  QApplication::setWindowIcon(vd::app::WindowIcon());
  vd::app::InstallQtRussian(app);
  vd::app::InstallDesktopHabits(app);
  vd::app::SetUpFonts();

#ifdef VD_CARRIES_DATABASE
  auto directory =
      std::make_unique<vd::app::EmbeddedDirectory>(vd::RunningExecutablePath(), vd::ArchiveSize);
#else
  // A build without the tools has no database to carry: the window runs on empty tables.
  auto directory = std::make_unique<vd::app::EmptyDirectory>();
#endif
  vd::app::QSettingsStore settings;
  if (!settings.Problem().isEmpty()) {
    QMessageBox::warning(nullptr, vd::app::ui::kStartCaption, settings.Problem());
  }
  vd::app::DesktopHelpOpener help;
  vd::app::FormServices services;
  services.directory = directory.get();
  services.settings = &settings;
  services.help = &help;

  vd::app::TSingleForm form(services);
  vd::app::TSplashForm splash;
  form.setSplash(&splash);
  instance.Listen([&form] { form.BringToFront(); });
  form.show();
  return QApplication::exec();
}
