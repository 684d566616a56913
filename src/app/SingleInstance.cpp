#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QSysInfo>

#include "platform/RunningCopy.h"

namespace vd::app {

namespace {

// The running copy answers with this once its window is in front.
constexpr char kAnswer = '+';

// Without a runtime folder of the user's own (XDG_RUNTIME_DIR unset and /tmp/runtime-<user>
// made first by someone else), the lock goes into the user's cache folder, which only the user
// can write, rather than the start failing in silence.
QString RuntimeFolder(const QString& dir) {
  if (!dir.isEmpty()) return dir;
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (!runtime.isEmpty()) return runtime;
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  if (cache.isEmpty()) return {};
  const QString own = QDir(cache).filePath(QStringLiteral("VarnelDialum"));
  if (!QDir().mkpath(own)) return {};
  QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return own;
}

// A lock file that names no holder we can see (empty, garbled, from another machine, or of a
// process that is gone) would otherwise block every start for good, as the lock never goes stale
// by age.
bool HeldByNobody(const QLockFile& lock) {
  qint64 pid = 0;
  QString host;
  QString application;
  if (!lock.getLockInfo(&pid, &host, &application) || pid <= 0) return true;
  return !host.isEmpty() && host != QSysInfo::machineHostName();
}

// Separate sets of copies (a test's) get channel names of their own.
QByteArray ChannelTag(const QString& dir) {
  if (dir.isEmpty()) return {};
  return QCryptographicHash::hash(dir.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
}

}  // namespace

QString InstanceLockPath(const QString& dir) {
  const QString base = RuntimeFolder(dir);
  if (base.isEmpty()) return {};
  return QDir(base).filePath(QLatin1String(kInstanceLockName) + QStringLiteral(".lock"));
}

QString InstanceSocketPath(const QString& dir) {
  const QByteArray tag = ChannelTag(dir);
  const std::string machineWide = MachineWideChannelName(
      kInstanceLockName, std::string_view(tag.constData(), static_cast<std::size_t>(tag.size())));
  if (!machineWide.empty()) return QString::fromStdString(machineWide);
  const QString base = RuntimeFolder(dir);
  if (base.isEmpty()) return {};
  return QDir(base).filePath(QLatin1String(kInstanceLockName) + QStringLiteral(".socket"));
}

SingleInstance::SingleInstance(const QString& dir)
    : path_(InstanceLockPath(dir)), socketPath_(InstanceSocketPath(dir)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::Holding() const {
  return mark_ != nullptr || lock_ != nullptr;
}

bool SingleInstance::Acquire() {
  error_ = QLockFile::UnknownError;
  mark_ = std::make_unique<SystemInstanceMark>(kInstanceLockName);
  switch (mark_->state()) {
    case SystemInstanceMark::State::Mine:
      return true;
    case SystemInstanceMark::State::HeldElsewhere:
      // Another copy runs, as a lock held by a live process says where the system keeps no mark.
      error_ = QLockFile::LockFailedError;
      mark_.reset();
      return false;
    case SystemInstanceMark::State::NotKept:
      mark_.reset();
      return AcquireLockFile();
  }
  return false;
}

bool SingleInstance::AcquireLockFile() {
  if (path_.isEmpty()) return false;
  lock_ = std::make_unique<QLockFile>(path_);
  // Only a lock whose owner process is gone counts as stale, however old it is.
  lock_->setStaleLockTime(0);
  if (lock_->tryLock(0)) return true;
  if (lock_->error() == QLockFile::LockFailedError && HeldByNobody(*lock_) &&
      lock_->removeStaleLockFile() && lock_->tryLock(0)) {
    return true;
  }
  error_ = lock_->error();
  lock_.reset();
  return false;
}

bool SingleInstance::Listen(std::function<void()> onKnock) {
  if (!Holding() || socketPath_.isEmpty()) return false;
  // Holding the lock, we know that a socket left at the path belongs to a copy that is gone. The
  // path is in the user's own runtime folder, so nobody else can have put anything there.
  QLocalServer::removeServer(socketPath_);
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(socketPath_)) {
    server_.reset();
    return false;
  }
  QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(),
                   [server = server_.get(), onKnock = std::move(onKnock)] {
                     while (QLocalSocket* peer = server->nextPendingConnection()) {
                       // The knock carries nothing to read: its arrival is the whole message.
                       onKnock();
                       QObject::connect(peer, &QLocalSocket::disconnected, peer,
                                        &QObject::deleteLater);
                       peer->write(&kAnswer, 1);
                       peer->flush();
                       peer->disconnectFromServer();
                     }
                   });
  return true;
}

bool SingleInstance::KnockAtRunningCopy(int waitMs) const {
  if (socketPath_.isEmpty()) return false;
  LetRunningCopyComeForward();
  QLocalSocket socket;
  socket.connectToServer(socketPath_);
  if (!socket.waitForConnected(waitMs)) return false;
  char answer = 0;
  const bool answered =
      socket.waitForReadyRead(waitMs) && socket.read(&answer, 1) == 1 && answer == kAnswer;
  socket.abort();
  return answered;
}

}  // namespace vd::app
