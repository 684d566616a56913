// One running copy per user: a lock file in the user's own runtime folder, which nobody else can
// create ahead of us. A copy that was killed leaves a stale lock that the next start takes over.
// Where the system keeps a mark of its own for this (Windows' named mutex of the same name, which
// the directory has always used), the mark does that job. Beside it the running copy listens on a
// local socket (a named pipe on Windows); a later start knocks there so that the running window
// comes to the front, then leaves.
#pragma once

#include <QLockFile>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;

namespace vd {
class SystemInstanceMark;
}

namespace vd::app {

inline constexpr const char* kInstanceLockName = "VarnelDialumUltraCoolHyperMutex";

// The lock's path in dir (the runtime folder when dir is empty); empty when there is no such
// folder.
QString InstanceLockPath(const QString& dir = {});
// The socket's path beside the lock; empty when there is no runtime folder. On Windows: the pipe's
// name, the user's own (dir, when given, names a separate set of copies, as a test needs).
QString InstanceSocketPath(const QString& dir = {});

class SingleInstance {
 public:
  // dir: where the lock lives (the runtime folder when empty). The system's mark is the system's,
  // whatever dir says; dir then only keeps a test's socket apart.
  explicit SingleInstance(const QString& dir = {});
  ~SingleInstance();
  // True when this copy is the one that runs; false when another holds the lock or no lock could
  // be made. The lock is held until this object goes.
  bool Acquire();
  // After Acquire() failed: true when another copy holds the lock, false when no lock could be
  // made at all (the user must be told why the program cannot start).
  bool HeldElsewhere() const { return error_ == QLockFile::LockFailedError; }
  QString LockPath() const { return path_; }
  // For the copy that holds the lock: calls onKnock whenever a later start knocks. False when
  // the socket could not be opened (later starts then simply leave).
  bool Listen(std::function<void()> onKnock);
  // For a later start: knocks at the running copy and waits up to waitMs for it to answer. True
  // when it answered.
  bool KnockAtRunningCopy(int waitMs = 3000) const;

 private:
  bool Holding() const;
  // Where the system keeps no mark of its own: the lock file.
  bool AcquireLockFile();

  QString path_;
  QString socketPath_;
  std::unique_ptr<QLockFile> lock_;
  QLockFile::LockError error_ = QLockFile::NoError;
  std::unique_ptr<SystemInstanceMark> mark_;
  std::unique_ptr<QLocalServer> server_;
};

}  // namespace vd::app
