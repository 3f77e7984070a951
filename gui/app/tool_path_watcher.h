#pragma once
// Reload on change: watches the tool-path file the document was opened from and says when it
// has been written again. Editors save in several steps or by replacing the file, so a change
// is reported once the file has been quiet for a moment, and a replaced file is watched anew.

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

namespace kelvora {

class CToolPathWatcher : public QObject {
  Q_OBJECT
 public:
  explicit CToolPathWatcher(QObject* parent = nullptr);

  // Watches `path` from now on (after a tool path was opened from it); the previous file is
  // no longer watched.
  void Watch(const QString& path);
  // Watches nothing (a configuration or a refused file was opened).
  void Clear();
  const QString& path() const { return path_; }
  // How long the file must stay unchanged before a change is reported.
  void SetSettleTime(int milliseconds) { settle_.setInterval(milliseconds); }

 signals:
  // The watched file was written (or replaced) and has been quiet since.
  void Changed(const QString& path);

 private:
  void OnFileChanged();
  void OnSettled();

  QFileSystemWatcher watcher_;
  QTimer settle_;
  QString path_;
};

}  // namespace kelvora
