#include "app/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace kelvora {
namespace {

constexpr char kConfirmation = '\n';
// Connections held open at once; more are closed at once, so that a flood of idle clients
// cannot take every descriptor of the running instance.
constexpr int kMaximumConnections = 32;
// A client that sends no complete path in this time is dropped.
constexpr int kConnectionTimeoutMs = 10000;
// After accept() ran out of descriptors, the server waits this long before it tries again
// (the connection stays queued), rather than spinning on a socket that stays readable.
constexpr int kAcceptRetryMs = 200;

std::string Reason(int error) { return std::strerror(error); }

bool FillAddress(const QString& path, sockaddr_un& address) {
  const QByteArray bytes = QFile::encodeName(path);
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (static_cast<size_t>(bytes.size()) >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, bytes.constData(), static_cast<size_t>(bytes.size()));
  return true;
}

int RemainingMs(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits for `events` on `fd` until the deadline; false on a timeout or an error.
bool WaitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    pollfd entry{fd, events, 0};
    const int ready = ::poll(&entry, 1, RemainingMs(deadline));
    if (ready > 0) return (entry.revents & events) != 0;
    if (ready == 0 || errno != EINTR) return false;
  }
}

}  // namespace

// One accepted client: reads its path up to the terminating zero byte, confirms, closes.
class CSingleInstance::Connection : public QObject {
 public:
  Connection(int fd, CSingleInstance& owner)
      : QObject(&owner), fd_(fd), owner_(owner), notifier_(fd, QSocketNotifier::Read, this) {
    ++owner_.connections_;
    connect(&notifier_, &QSocketNotifier::activated, this, [this] { Read(); });
    QTimer::singleShot(kConnectionTimeoutMs, this, [this] { Close(); });
  }
  ~Connection() override {
    --owner_.connections_;
    ::close(fd_);
  }

 private:
  void Read() {
    char chunk[4096];
    for (;;) {
      const ssize_t got = ::read(fd_, chunk, sizeof chunk);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      if (got <= 0) return Close();
      const char* end = static_cast<const char*>(std::memchr(chunk, '\0', static_cast<size_t>(got)));
      message_.append(chunk, end != nullptr ? static_cast<size_t>(end - chunk) : static_cast<size_t>(got));
      if (message_.size() > kMaximumMessage) return Close();
      if (end != nullptr) break;
    }
    const std::string path = std::move(message_);
    notifier_.setEnabled(false);
    // Confirmed first: a further start that waited in vain has closed its end (the send
    // fails) and opened a window of its own, so its path is not opened here a second time.
    if (!path.empty() && ::send(fd_, &kConfirmation, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1) {
      emit owner_.pathReceived(path);
    }
    Close();
  }

  void Close() {
    notifier_.setEnabled(false);
    deleteLater();
  }

  int fd_;
  CSingleInstance& owner_;
  QSocketNotifier notifier_;
  std::string message_;
};

CSingleInstance::CSingleInstance(const QString& folder, const QString& name, QObject* parent)
    : QObject(parent), folder_(folder), name_(name) {}

CSingleInstance::~CSingleInstance() {
  // The connections count down in their destructors, so they go while the count still exists.
  const QObjectList children = this->children();
  for (QObject* child : children) delete dynamic_cast<Connection*>(child);
  CloseServer();
  if (lock_ != nullptr) lock_->unlock();
}

QString CSingleInstance::DefaultFolder() {
  // The variable itself, not Qt's guess without it: the folder is checked before it is used,
  // and a start without the variable gets a folder of its own under the temp folder (the
  // temp folder itself is open to every user).
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)) return runtime;
  return QDir(QDir::tempPath()).filePath(QStringLiteral("kelvora-%1").arg(::getuid()));
}

std::string CSingleInstance::PrivateFolderProblem(const QString& folder) {
  const QByteArray path = QFile::encodeName(folder);
  if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
    return "cannot make the folder " + path.toStdString() + ": " + Reason(errno);
  }
  struct stat status {};
  if (::lstat(path.constData(), &status) != 0)
    return "cannot use the folder " + path.toStdString() + ": " + Reason(errno);
  if (!S_ISDIR(status.st_mode)) return path.toStdString() + " is not a folder";
  if (status.st_uid != ::getuid()) return "the folder " + path.toStdString() + " belongs to another user";
  if ((status.st_mode & 077) != 0)
    return "the folder " + path.toStdString() + " is open to other users (mode is not 0700)";
  return {};
}

QString CSingleInstance::socketPath() const { return QDir(folder_).filePath(name_ + QStringLiteral(".socket")); }

QString CSingleInstance::lockPath() const { return QDir(folder_).filePath(name_ + QStringLiteral(".lock")); }

bool CSingleInstance::TryBecomeRunningInstance() {
  folderProblem_ = PrivateFolderProblem(folder_);
  if (!folderProblem_.empty()) return false;
  lock_ = std::make_unique<QLockFile>(lockPath());
  // Only a lock whose process is gone counts as stale, never one that is merely old.
  lock_->setStaleLockTime(0);
  if (lock_->tryLock(0)) return true;
  lock_.reset();
  return false;
}

bool CSingleInstance::Listen() {
  CloseServer();
  listenProblem_.clear();
  sockaddr_un address{};
  if (!FillAddress(socketPath(), address)) {
    listenProblem_ = "the socket path is too long";
    return false;
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    listenProblem_ = "cannot make a socket: " + Reason(errno);
    return false;
  }
  // The lock is ours, so a socket file left behind belongs to a crashed instance.
  ::unlink(address.sun_path);
  const mode_t previous = ::umask(077);
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  const int bindError = errno;
  ::umask(previous);
  if (!bound || ::listen(fd, 16) != 0) {
    listenProblem_ = "cannot listen on " + std::string(address.sun_path) + ": " + Reason(bound ? errno : bindError);
    ::close(fd);
    return false;
  }
  serverFd_ = fd;
  serverNotifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
  connect(serverNotifier_, &QSocketNotifier::activated, this, [this] { AcceptConnections(); });
  acceptRetry_ = new QTimer(this);
  acceptRetry_->setSingleShot(true);
  connect(acceptRetry_, &QTimer::timeout, this, [this] {
    if (serverNotifier_ != nullptr) serverNotifier_->setEnabled(true);
  });
  return true;
}

// Descriptors may be exhausted here on purpose (that is the case this handles), and the
// undefined-behaviour sanitizer's check of a Qt object's dynamic type then fails for want of
// them, reporting a fault that is not there; the calls themselves are plain member calls.
#if defined(__clang__) || defined(__GNUC__)
__attribute__((no_sanitize("vptr")))
#endif
void CSingleInstance::AcceptConnections() {
  for (;;) {
    const int fd = ::accept4(serverFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;
      // Out of descriptors or memory: the server keeps listening and tries again soon.
      serverNotifier_->setEnabled(false);
      acceptRetry_->start(kAcceptRetryMs);
      return;
    }
    ucred peer{};
    socklen_t size = sizeof peer;
    const bool sameUser = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
    if (!sameUser || connections_ >= kMaximumConnections) {
      ::close(fd);
      continue;
    }
    new Connection(fd, *this);
  }
}

void CSingleInstance::CloseServer() {
  if (serverFd_ < 0) return;
  delete serverNotifier_;
  serverNotifier_ = nullptr;
  delete acceptRetry_;
  acceptRetry_ = nullptr;
  ::close(serverFd_);
  serverFd_ = -1;
  ::unlink(QFile::encodeName(socketPath()).constData());
}

bool CSingleInstance::HandOverToRunningInstance(const std::string& path, int timeoutMs) const {
  if (path.empty() || path.find('\0') != std::string::npos || path.size() > kMaximumMessage) return false;
  if (!PrivateFolderProblem(folder_).empty()) return false;
  sockaddr_un address{};
  if (!FillAddress(socketPath(), address)) return false;
  // Only a socket of this user's own: another user's socket could take the path and drop it.
  struct stat status {};
  if (::lstat(address.sun_path, &status) != 0 || !S_ISSOCK(status.st_mode) || status.st_uid != ::getuid()) return false;

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  bool confirmed = false;
  // A local socket connects at once or not at all; EAGAIN means the running instance's queue
  // of connections is full for the moment, so it is tried again until the deadline.
  bool connected = false;
  for (;;) {
    connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (connected || (errno != EAGAIN && errno != EINTR) || RemainingMs(deadline) == 0) break;
    ::usleep(20000);
  }
  if (connected) {
    const std::string message = path + '\0';
    size_t sent = 0;
    while (sent < message.size() && WaitFor(fd, POLLOUT, deadline)) {
      const ssize_t wrote = ::send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
      if (wrote < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (wrote <= 0) break;
      sent += static_cast<size_t>(wrote);
    }
    char answer = 0;
    while (sent == message.size() && !confirmed && WaitFor(fd, POLLIN, deadline)) {
      const ssize_t got = ::recv(fd, &answer, 1, 0);
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      confirmed = got == 1 && answer == kConfirmation;
      if (got <= 0 || !confirmed) break;
    }
  }
  ::close(fd);
  return confirmed;
}

}  // namespace kelvora
