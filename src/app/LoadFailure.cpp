/*
 * Shows a load failure in an unowned modal box, using the error's caption, text and icon, and
 * staying on top when asked.
 */
#include "app/LoadFailure.h"

#include <QMessageBox>

namespace vd::app {

void ShowLoadFailure(const UserFacingError& error) {
  // Only MessageIcon::Error maps to the Critical icon; any other icon shows none.
  QMessageBox box(error.icon() == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                  QString::fromStdString(error.caption()), QString::fromStdString(error.what()),
                  QMessageBox::Ok);
  box.setObjectName(QStringLiteral("LoadFailure"));
  if (error.topMost()) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  box.exec();
}

}  // namespace vd::app
