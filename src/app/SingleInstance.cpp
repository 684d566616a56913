#include "app/SingleInstance.h"

#include <QDir>
#include <QStandardPaths>

namespace vd::app {

QString InstanceLockPath(const QString& dir) {
  const QString base =
      dir.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) : dir;
  if (base.isEmpty()) return {};
  return QDir(base).filePath(QLatin1String(kInstanceLockName) + QStringLiteral(".lock"));
}

SingleInstance::SingleInstance(const QString& dir) : path_(InstanceLockPath(dir)) {}

bool SingleInstance::Acquire() {
  if (path_.isEmpty()) return false;
  lock_ = std::make_unique<QLockFile>(path_);
  // Only a lock whose owner process is gone counts as stale, however old it is.
  lock_->setStaleLockTime(0);
  if (lock_->tryLock(0)) return true;
  lock_.reset();
  return false;
}

}  // namespace vd::app
