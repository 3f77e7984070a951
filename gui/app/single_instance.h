#pragma once
// One running instance per user. The first start takes a lock file in a folder private to the
// user and listens on a local socket there; a further start with a file finds the lock taken,
// sends the file's absolute path through the socket and ends once the running instance has
// confirmed it. A lock left by a crashed instance is stale (its process is gone) and is taken
// over.
//
// The folder, the socket and the peer are checked: a folder that is not the user's own with
// mode 0700 is not used at all (the program then runs without hand-over), a socket file owned
// by someone else is not connected to, and a connection from another user is closed unread.

#include <QObject>
#include <QString>
#include <memory>
#include <string>

class QLockFile;
class QSocketNotifier;
class QTimer;

namespace kelvora {

class CSingleInstance : public QObject {
  Q_OBJECT
 public:
  // `folder`: where the lock and the socket live; `name`: their base name.
  CSingleInstance(const QString& folder, const QString& name, QObject* parent = nullptr);
  ~CSingleInstance() override;

  // $XDG_RUNTIME_DIR; without it, "kelvora-UID" in the temp folder.
  static QString DefaultFolder();
  // Creates `folder` with mode 0700 when it does not exist. Empty when it can be used: a real
  // folder (not a link) owned by this user that no one else may enter; otherwise the reason.
  static std::string PrivateFolderProblem(const QString& folder);

  // True when this process now holds the lock, i.e. no other instance runs. False when
  // another instance holds it, or when the folder cannot be used (folderProblem() says why).
  bool TryBecomeRunningInstance();
  const std::string& folderProblem() const { return folderProblem_; }
  // The running instance: accept paths from further starts. False when the socket could not
  // be created (listenProblem() says why; the instance then runs without hand-over).
  bool Listen();
  const std::string& listenProblem() const { return listenProblem_; }

  // A further start: sends `path` to the running instance. True only when it confirmed that
  // it has the path within `timeoutMs`; false when nothing answers, or the folder or the
  // socket is not this user's own.
  bool HandOverToRunningInstance(const std::string& path, int timeoutMs = kHandOverTimeoutMs) const;

  QString socketPath() const;
  QString lockPath() const;

  static constexpr int kHandOverTimeoutMs = 5000;
  // Longest path accepted through the socket; a longer message closes the connection.
  static constexpr size_t kMaximumMessage = 64 * 1024;

 signals:
  // A further start has handed over `path` (bytes as its command line gave them, absolute).
  void pathReceived(const std::string& path);

 private:
  class Connection;
  void AcceptConnections();
  void CloseServer();

  QString folder_;
  QString name_;
  std::string folderProblem_;
  std::string listenProblem_;
  std::unique_ptr<QLockFile> lock_;
  int serverFd_ = -1;
  QSocketNotifier* serverNotifier_ = nullptr;
  QTimer* acceptRetry_ = nullptr;
  int connections_ = 0;
};

}  // namespace kelvora
