/*
 * Tries each of Qt's Russian catalogues in order and installs the first that loads, so the copy
 * inside the program wins over the system's.
 */
#include "app/QtTranslations.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace vd::app {

QStringList QtRussianCatalogues() {
  return {QStringLiteral(":/translations/qtbase_ru.qm"),
          QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ru.qm")};
}

bool InstallQtRussian(QCoreApplication& app) {
  for (const QString& path : QtRussianCatalogues()) {
    // Parented to app, so an installed translator lives as long as the application.
    auto* translator = new QTranslator(&app);
    if (translator->load(path)) {
      QCoreApplication::installTranslator(translator);
      return true;
    }
    delete translator;
  }
  return false;
}

}  // namespace vd::app
