// One running copy per user: a lock file in the user's own runtime folder, which nobody else can
// create ahead of us. A copy that was killed leaves a stale lock that the next start takes over.
#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace vd::app {

inline constexpr const char* kInstanceLockName = "VarnelDialumUltraCoolHyperMutex";

// The lock's path in dir (the runtime folder when dir is empty); empty when there is no such
// folder.
QString InstanceLockPath(const QString& dir = {});

class SingleInstance {
 public:
  explicit SingleInstance(const QString& dir = {});
  // True when this copy is the one that runs; false when another holds the lock or no lock could
  // be made. The lock is held until this object goes.
  bool Acquire();

 private:
  QString path_;
  std::unique_ptr<QLockFile> lock_;
};

}  // namespace vd::app
