#include "app/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <QCryptographicHash>

#include "platform/InstanceMutex.h"
#endif

namespace vd::app {

namespace {

// The running copy answers with this once its window is in front.
constexpr char kAnswer = '+';

QString RuntimeFolder(const QString& dir) {
  return dir.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) : dir;
}

}  // namespace

QString InstanceLockPath(const QString& dir) {
  const QString base = RuntimeFolder(dir);
  if (base.isEmpty()) return {};
  return QDir(base).filePath(QLatin1String(kInstanceLockName) + QStringLiteral(".lock"));
}

QString InstanceSocketPath(const QString& dir) {
#ifdef Q_OS_WIN
  // Pipe names are global to the machine: the user's name keeps each user's copies apart (the
  // pipe itself admits its owner only), and a test's folder keeps its copies apart.
  QString name = QLatin1String(kInstanceLockName) + QLatin1Char('-') +
                 qEnvironmentVariable("USERDOMAIN") + QLatin1Char('-') +
                 qEnvironmentVariable("USERNAME");
  if (!dir.isEmpty()) {
    name += QLatin1Char('-') +
            QString::fromLatin1(
                QCryptographicHash::hash(dir.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
  }
  return name;
#else
  const QString base = RuntimeFolder(dir);
  if (base.isEmpty()) return {};
  return QDir(base).filePath(QLatin1String(kInstanceLockName) + QStringLiteral(".socket"));
#endif
}

SingleInstance::SingleInstance(const QString& dir)
    : path_(InstanceLockPath(dir)), socketPath_(InstanceSocketPath(dir)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::Holding() const {
#ifdef Q_OS_WIN
  return mutex_ != nullptr;
#else
  return lock_ != nullptr;
#endif
}

bool SingleInstance::Acquire() {
#ifdef Q_OS_WIN
  mutex_ = std::make_unique<InstanceMutex>(kInstanceLockName);
  if (mutex_->first()) return true;
  mutex_.reset();
  return false;
#else
  if (path_.isEmpty()) return false;
  lock_ = std::make_unique<QLockFile>(path_);
  // Only a lock whose owner process is gone counts as stale, however old it is.
  lock_->setStaleLockTime(0);
  if (lock_->tryLock(0)) return true;
  lock_.reset();
  return false;
#endif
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
#ifdef Q_OS_WIN
  LetRunningCopyComeForward();
#endif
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
