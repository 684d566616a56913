// Qt's own texts in Russian: the file dialog, the scroll bars' and the text fields' menus, the
// standard buttons. Without them a Russian program shows English wherever Qt draws the words.
#pragma once

#include <QCoreApplication>
#include <QStringList>

namespace vd::app {

// Where Qt's Russian catalogue is looked for, in order: inside the program (the Windows build
// carries it), then the system's Qt translations.
QStringList QtRussianCatalogues();

// Loads the first catalogue that can be read into a translator owned by `app`; false when none
// could (the program then stays usable, with Qt's English texts).
bool InstallQtRussian(QCoreApplication& app);

}  // namespace vd::app
