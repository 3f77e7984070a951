// One instance per user: a second start of the real program with a file hands the file to the
// instance that runs (this test) and ends; a stale lock does not stop the next start.
#include "app/single_instance.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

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

  // Starts the program as a further instance and waits for it to end.
  int StartProgram(const QStringList& arguments) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(KELVORA_APP), arguments);
    if (!program.waitForStarted(10000)) return -1;
    // This instance must answer while the other one waits for it.
    if (!WaitUntil([&] { return program.state() == QProcess::NotRunning; }, 20000)) {
      program.kill();
      program.waitForFinished();
      return -2;
    }
    return program.exitCode();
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
  QObject::connect(&instance, &CSingleInstance::wakeUpReceived, frame.get(), &CMainFrame::OpenPendingRequested);

  const QString file = QString::fromStdString(kExamples + "pocket.prn");
  EXPECT_EQ(StartProgram({QStringLiteral("--no-splash"), file}), 0);
  ASSERT_TRUE(WaitUntil([&] { return doc->data().title == "pocket.prn"; }, 5000));
  EXPECT_EQ(store->GetString("COMMON", "FILEPATH", "x"), "");
  // The socket is the user's own.
  EXPECT_EQ(QFileInfo(instance.socketPath()).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther),
            QFileDevice::Permissions());

  // Another instance cannot take the lock while this one runs.
  CSingleInstance other(runtime, QString::fromUtf8(kInstanceName));
  EXPECT_FALSE(other.TryBecomeRunningInstance());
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

TEST_F(SingleInstanceTest, WithoutARunningInstanceAFurtherStartWritesNothing) {
  CSingleInstance instance(runtime, QString::fromUtf8(kInstanceName));
  bool offered = false;
  EXPECT_FALSE(instance.HandOverToRunningInstance([&] { offered = true; }));
  EXPECT_FALSE(offered);
}

}  // namespace
}  // namespace kelvora
