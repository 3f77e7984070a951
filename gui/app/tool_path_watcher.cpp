#include "app/tool_path_watcher.h"

#include <QFileInfo>

namespace kelvora {

CToolPathWatcher::CToolPathWatcher(QObject* parent) : QObject(parent) {
  settle_.setSingleShot(true);
  settle_.setInterval(300);
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &CToolPathWatcher::OnFileChanged);
  connect(&settle_, &QTimer::timeout, this, &CToolPathWatcher::OnSettled);
}

void CToolPathWatcher::Watch(const QString& path) {
  const QString full = QFileInfo(path).absoluteFilePath();  // `path` may be path_ itself
  Clear();
  path_ = full;
  watcher_.addPath(path_);
}

void CToolPathWatcher::Clear() {
  settle_.stop();
  if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
  path_.clear();
}

void CToolPathWatcher::OnFileChanged() { settle_.start(); }

void CToolPathWatcher::OnSettled() {
  if (path_.isEmpty()) return;
  // A file saved by replacing it is no longer watched; one in the middle of being replaced
  // is not there yet.
  if (!QFileInfo::exists(path_)) {
    settle_.start();
    return;
  }
  if (!watcher_.files().contains(path_)) watcher_.addPath(path_);
  // A copy: the receiver may watch another file, or this one anew.
  const QString changed = path_;
  emit Changed(changed);
}

}  // namespace kelvora
