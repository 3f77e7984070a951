#pragma once
// One running instance per user. The first start takes a lock file in the user's runtime
// folder and listens on a local socket that only the same user may connect to; a further
// start with a file finds the lock taken, leaves the path in the settings store and wakes the
// running instance through the socket, then ends. A lock left by a crashed instance is stale
// (its process is gone) and is taken over.

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <functional>
#include <memory>

namespace kelvora {

class CSingleInstance : public QObject {
  Q_OBJECT
 public:
  // `folder`: where the lock and the socket live; `name`: their base name.
  CSingleInstance(const QString& folder, const QString& name, QObject* parent = nullptr);
  ~CSingleInstance() override;

  // The user's runtime folder (private to the user).
  static QString DefaultFolder();

  // True when this process now holds the lock, i.e. no other instance runs.
  bool TryBecomeRunningInstance();
  // The running instance: accept wake-ups from further starts. False when the socket could
  // not be created (the instance then runs without hand-over).
  bool Listen();

  // A further start: connects to the running instance, calls `offer` (which leaves the path
  // in the store) and wakes it. False, without calling `offer`, when no instance answers.
  bool HandOverToRunningInstance(const std::function<void()>& offer) const;

  QString socketPath() const;
  QString lockPath() const;

 signals:
  // A further start has left a path for this instance.
  void wakeUpReceived();

 private:
  QString folder_;
  QString name_;
  std::unique_ptr<QLockFile> lock_;
  QLocalServer server_;
};

}  // namespace kelvora
