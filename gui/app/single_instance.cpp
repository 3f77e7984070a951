#include "app/single_instance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace kelvora {
namespace {
constexpr int kConnectTimeoutMs = 2000;
constexpr char kWakeUp = '\n';
}  // namespace

CSingleInstance::CSingleInstance(const QString& folder, const QString& name, QObject* parent)
    : QObject(parent), folder_(folder), name_(name) {
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (socket->readAll().contains(kWakeUp)) emit wakeUpReceived();
      });
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
}

CSingleInstance::~CSingleInstance() {
  server_.close();
  if (lock_ != nullptr) lock_->unlock();
}

QString CSingleInstance::DefaultFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return folder;
}

QString CSingleInstance::socketPath() const { return QDir(folder_).filePath(name_ + QStringLiteral(".socket")); }

QString CSingleInstance::lockPath() const { return QDir(folder_).filePath(name_ + QStringLiteral(".lock")); }

bool CSingleInstance::TryBecomeRunningInstance() {
  QDir().mkpath(folder_);
  lock_ = std::make_unique<QLockFile>(lockPath());
  // Only a lock whose process is gone counts as stale, never one that is merely old.
  lock_->setStaleLockTime(0);
  if (lock_->tryLock(0)) return true;
  lock_.reset();
  return false;
}

bool CSingleInstance::Listen() {
  // The lock is ours, so a socket file left behind belongs to a crashed instance.
  QLocalServer::removeServer(socketPath());
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  return server_.listen(socketPath());
}

bool CSingleInstance::HandOverToRunningInstance(const std::function<void()>& offer) const {
  QLocalSocket socket;
  socket.connectToServer(socketPath());
  if (!socket.waitForConnected(kConnectTimeoutMs)) return false;
  if (offer) offer();
  socket.write(&kWakeUp, 1);
  const bool sent = socket.waitForBytesWritten(kConnectTimeoutMs);
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kConnectTimeoutMs);
  return sent;
}

}  // namespace kelvora
