// One instance per user: a second start of the real program with a file hands the file to the
// instance that runs (this test) and ends; a stale lock does not stop the next start; the
// folder, the socket and the peer must be the user's own; a server that cannot accept for a
// moment keeps listening; a start that cannot hand over opens a window of its own.
#include "app/single_instance.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstring>
#include <vector>

#include "doc/settings_keys.h"
#include "frame_fixture.h"

namespace kelvora {
namespace {

// Private runtime and configuration folders, as the desktop gives every user.
class SingleInstanceTest : public FrameTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    runtime = home.filePath(QStringLiteral("runtime"));
    config = home.filePath(QStringLiteral("config"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir().mkpath(config + QStringLiteral("/Zerant"));
    // The store the program opens for this user.
    ini = config + QStringLiteral("/Zerant/Kelvora.ini");
  }

  void StartProgram(QProcess& program, const QStringList& arguments, const QString& workingFolder = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    if (!workingFolder.isEmpty()) program.setWorkingDirectory(workingFolder);
    program.start(QStringLiteral(KELVORA_APP), arguments);
  }

  // Starts the program as a further instance and waits for it to end.
  int RunProgram(const QStringList& arguments, const QString& workingFolder = {}) {
    QProcess program;
    StartProgram(program, arguments, workingFolder);
    if (!program.waitForStarted(10000)) return -1;
    // This instance must answer while the other one waits for it.
    if (!WaitUntil([&] { return program.state() == QProcess::NotRunning; }, 20000)) {
      program.kill();
      program.waitForFinished();
      return -2;
    }
    return program.exitCode();
  }

  // A client that sends `message` to `instance`'s socket, as a further start would.
  static int Connect(const CSingleInstance& instance) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(instance.socketPath());
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd);
      return -1;
    }
    return fd;
  }

  QTemporaryDir home;
  QString runtime;
  QString config;
};

TEST_F(SingleInstanceTest, ASecondStartHandsItsFileToTheRunningInstance) {
  CSingleInstance instance(runtime, QString::fromUtf8(kInstanceName));
  ASSERT_TRUE(instance.TryBecomeRunningInstance());
  ASSERT_TRUE(instance.Listen());
  Create(kWaitForInstructions);
  QObject::connect(&instance, &CSingleInstance::pathReceived, frame.get(), &CMainFrame::OnPathHandedOver);

  // A name relative to the further start's folder, which is not this process's folder.
  ASSERT_NE(QDir::currentPath().toStdString() + "/", kExamples);
  EXPECT_EQ(
      RunProgram({QStringLiteral("--no-splash"), QStringLiteral("pocket.prn")}, QString::fromStdString(kExamples)), 0);
  ASSERT_TRUE(WaitUntil([&] { return doc->data().title == "pocket.prn"; }, 5000));
  ASSERT_FALSE(frame->recentFiles().paths().empty());
  EXPECT_EQ(frame->recentFiles().paths().front(), kExamples + "pocket.prn");
  EXPECT_EQ(ReadText(*store, settings::kHandOverPath), "");
  // The socket is the user's own.
  EXPECT_EQ(QFileInfo(instance.socketPath()).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther),
            QFileDevice::Permissions());

  // Another instance cannot take the lock while this one runs.
  CSingleInstance other(runtime, QString::fromUtf8(kInstanceName));
  EXPECT_FALSE(other.TryBecomeRunningInstance());
  EXPECT_TRUE(other.folderProblem().empty());
}

TEST_F(SingleInstanceTest, AStaleLockDoesNotStopTheNextStart) {
  // The lock of an instance that crashed: a process that no longer exists.
  CSingleInstance names(runtime, QString::fromUtf8(kInstanceName));
  QFile stale(names.lockPath());
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.write("2147483000\nkelvora\n");
  stale.write(QSysInfo::machineHostName().toUtf8() + "\n");
  stale.close();
  CSingleInstance instance(runtime, QString::fromUtf8(kInstanceName));
  EXPECT_TRUE(instance.TryBecomeRunningInstance());
  // A socket file left behind is replaced too.
  EXPECT_TRUE(instance.Listen());
}

TEST_F(SingleInstanceTest, WithoutARunningInstanceNothingIsHandedOver) {
  CSingleInstance instance(runtime, QString::fromUtf8(kInstanceName));
  EXPECT_FALSE(instance.HandOverToRunningInstance("/tmp/x.prn", 500));
}

TEST_F(SingleInstanceTest, TheFolderIsTheRuntimeFolderOrOneOfTheUsersOwnInTemp) {
  const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
  EXPECT_EQ(CSingleInstance::DefaultFolder(), runtime);
  const QString own = QDir(QDir::tempPath()).filePath(QStringLiteral("kelvora-%1").arg(::getuid()));
  qunsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(CSingleInstance::DefaultFolder(), own);
  qputenv("XDG_RUNTIME_DIR", "relative/run");
  EXPECT_EQ(CSingleInstance::DefaultFolder(), own);
  if (saved.isNull()) {
    qunsetenv("XDG_RUNTIME_DIR");
  } else {
    qputenv("XDG_RUNTIME_DIR", saved);
  }
}

TEST_F(SingleInstanceTest, OnlyAFolderOfTheUsersOwnWithMode0700IsUsed) {
  const QString base = home.filePath(QStringLiteral("folders"));
  ASSERT_TRUE(QDir().mkpath(base));
  const QByteArray open = QFile::encodeName(base + QStringLiteral("/open"));
  ASSERT_EQ(::mkdir(open.constData(), 0700), 0);
  ASSERT_EQ(::chmod(open.constData(), 0755), 0);
  const QString link = base + QStringLiteral("/link");
  ASSERT_TRUE(QFile::link(runtime, link));
  const QString file = base + QStringLiteral("/file");
  ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
  struct Case {
    const char* what;
    QString folder;
    bool usable;
  };
  const std::vector<Case> cases = {
      {"missing: made with 0700", base + QStringLiteral("/new"), true},
      {"the user's own with 0700", runtime, true},
      {"open to the group and others", QFile::decodeName(open), false},
      {"a link to a private folder", link, false},
      {"a plain file", file, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CSingleInstance::PrivateFolderProblem(c.folder).empty(), c.usable)
        << CSingleInstance::PrivateFolderProblem(c.folder);
    CSingleInstance instance(c.folder, QString::fromUtf8(kInstanceName));
    EXPECT_EQ(instance.TryBecomeRunningInstance(), c.usable);
    EXPECT_EQ(instance.folderProblem().empty(), c.usable);
    EXPECT_FALSE(instance.HandOverToRunningInstance("/tmp/x.prn", 200));
  }
  struct stat made {};
  ASSERT_EQ(::stat(QFile::encodeName(base + QStringLiteral("/new")).constData(), &made), 0);
  EXPECT_EQ(made.st_mode & 0777, 0700u);
  EXPECT_EQ(QFileInfo(QFile::decodeName(open)).permissions() & QFileDevice::ReadOther, QFileDevice::ReadOther);
}

TEST_F(SingleInstanceTest, AnotherUsersFolderSocketOrPeerIsRefused) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  constexpr uid_t kOther = 65534;
  // Another user's folder, private to that user.
  const QByteArray theirs = QFile::encodeName(home.filePath(QStringLiteral("theirs")));
  ASSERT_EQ(::mkdir(theirs.constData(), 0700), 0);
  ASSERT_EQ(::chown(theirs.constData(), kOther, kOther), 0);
  EXPECT_FALSE(CSingleInstance::PrivateFolderProblem(QFile::decodeName(theirs)).empty());

  // A socket planted by another user is not connected to.
  const QByteArray shared = QFile::encodeName(home.filePath(QStringLiteral("shared")));
  ASSERT_EQ(::mkdir(shared.constData(), 0700), 0);
  CSingleInstance server(QFile::decodeName(shared), QString::fromUtf8(kInstanceName));
  ASSERT_TRUE(server.TryBecomeRunningInstance());
  ASSERT_TRUE(server.Listen());
  std::vector<std::string> received;
  QObject::connect(&server, &CSingleInstance::pathReceived, [&](const std::string& path) { received.push_back(path); });
  const QByteArray socket = QFile::encodeName(server.socketPath());
  ASSERT_EQ(::lchown(socket.constData(), kOther, kOther), 0);
  CSingleInstance client(QFile::decodeName(shared), QString::fromUtf8(kInstanceName));
  EXPECT_FALSE(client.HandOverToRunningInstance("/tmp/planted.prn", 500));
  ASSERT_EQ(::lchown(socket.constData(), 0, 0), 0);

  // A peer of another user reaching the socket is closed unread.
  ASSERT_EQ(::chmod(QFile::encodeName(home.path()).constData(), 0711), 0);
  ASSERT_EQ(::chmod(shared.constData(), 0711), 0);
  ASSERT_EQ(::chmod(socket.constData(), 0777), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(kOther) != 0 || ::setuid(kOther) != 0) ::_exit(2);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socket.constData(), static_cast<size_t>(socket.size()));
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) ::_exit(3);
    const char message[] = "/tmp/theirs.prn";
    (void)::send(fd, message, sizeof message, MSG_NOSIGNAL);
    char answer = 0;
    ::_exit(::recv(fd, &answer, 1, 0) == 1 ? 1 : 0);
  }
  int status = 0;
  ASSERT_TRUE(WaitUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 5000));
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: confirmed, 2: no such user, 3: could not connect";
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
  EXPECT_TRUE(received.empty());
}

TEST_F(SingleInstanceTest, TheServerKeepsListeningAfterAcceptFails) {
  CSingleInstance instance(runtime, QString::fromUtf8(kInstanceName));
  ASSERT_TRUE(instance.TryBecomeRunningInstance());
  ASSERT_TRUE(instance.Listen());
  std::vector<std::string> received;
  QObject::connect(&instance, &CSingleInstance::pathReceived,
                   [&](const std::string& path) { received.push_back(path); });

  // A client connects while this process has no descriptor left for accept().
  const int client = Connect(instance);
  ASSERT_GE(client, 0);
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
  const rlimit saved = limit;
  std::vector<int> spent;
  for (int fd = ::dup(0); fd >= 0; fd = ::dup(0)) {
    spent.push_back(fd);
    if (spent.size() == 1) {
      limit.rlim_cur = static_cast<rlim_t>(fd + 8);
      ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    }
  }
  const char first[] = "/tmp/first.prn";
  ASSERT_EQ(::send(client, first, sizeof first, MSG_NOSIGNAL), static_cast<ssize_t>(sizeof first));
  for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_TRUE(received.empty());
  for (int fd : spent) ::close(fd);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);

  // The waiting client gets its turn, and later starts are served as before.
  ASSERT_TRUE(WaitUntil([&] { return received.size() == 1; }));
  EXPECT_EQ(received[0], "/tmp/first.prn");
  char answer = 0;
  EXPECT_EQ(::recv(client, &answer, 1, 0), 1);
  ::close(client);
  const int second = Connect(instance);
  ASSERT_GE(second, 0);
  const char path[] = "/tmp/second.prn";
  ASSERT_EQ(::send(second, path, sizeof path, MSG_NOSIGNAL), static_cast<ssize_t>(sizeof path));
  EXPECT_TRUE(WaitUntil([&] { return received.size() == 2; }));
  ::close(second);
}

TEST_F(SingleInstanceTest, AMessageTooLongWithoutAnEndOrGivenUpIsDropped) {
  CSingleInstance instance(runtime, QString::fromUtf8(kInstanceName));
  ASSERT_TRUE(instance.TryBecomeRunningInstance());
  ASSERT_TRUE(instance.Listen());
  std::vector<std::string> received;
  QObject::connect(&instance, &CSingleInstance::pathReceived,
                   [&](const std::string& path) { received.push_back(path); });
  // Too long: the connection is closed before the end arrives.
  const int flood = Connect(instance);
  ASSERT_GE(flood, 0);
  const std::string big(CSingleInstance::kMaximumMessage + 4096, 'a');
  size_t sent = 0;
  bool closed = false;
  while (sent < big.size() && !closed) {
    const ssize_t wrote = ::send(flood, big.data() + sent, big.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (wrote > 0) sent += static_cast<size_t>(wrote);
    closed = wrote < 0 && errno != EAGAIN;
    QApplication::processEvents();
  }
  char answer = 0;
  ASSERT_TRUE(WaitUntil([&] { return closed || ::recv(flood, &answer, 1, MSG_DONTWAIT) == 0; }));
  ::close(flood);
  // A path without its end, then the client leaves: nothing is opened.
  const int partial = Connect(instance);
  ASSERT_GE(partial, 0);
  ASSERT_EQ(::send(partial, "/tmp/half", 9, MSG_NOSIGNAL), 9);
  ::close(partial);
  // A whole path from a start that gave up waiting and closed: it opened a window of its own.
  const int gaveUp = Connect(instance);
  ASSERT_GE(gaveUp, 0);
  const char path[] = "/tmp/gave-up.prn";
  ASSERT_EQ(::send(gaveUp, path, sizeof path, MSG_NOSIGNAL), static_cast<ssize_t>(sizeof path));
  ::close(gaveUp);
  for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_TRUE(received.empty());
}

TEST_F(SingleInstanceTest, AStartThatCannotHandOverOpensAWindowOfItsOwn) {
  // The lock is held, and a socket listens that never answers.
  CSingleInstance instance(runtime, QString::fromUtf8(kInstanceName));
  ASSERT_TRUE(instance.TryBecomeRunningInstance());
  const int deaf = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray path = QFile::encodeName(instance.socketPath());
  std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
  ASSERT_EQ(::bind(deaf, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(deaf, 4), 0);

  QProcess program;
  StartProgram(program, {QStringLiteral("--no-splash"), QString::fromStdString(kExamples + "pocket.prn")});
  ASSERT_TRUE(program.waitForStarted(10000));
  QByteArray said;
  const bool told = WaitUntil(
      [&] {
        said += program.readAllStandardError();
        return said.contains("opening it in a window of its own");
      },
      20000);
  // The window runs on: it has not ended with the file dropped.
  EXPECT_TRUE(told) << said.toStdString();
  EXPECT_EQ(program.state(), QProcess::Running);
  program.kill();
  program.waitForFinished();
  ::close(deaf);
}

}  // namespace
}  // namespace kelvora
