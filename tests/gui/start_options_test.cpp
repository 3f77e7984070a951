// The window's command line: read before anything needs a display, file names kept as bytes.
#include "app/start_options.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <fstream>
#include <string>
#include <vector>

#include "app/single_instance.h"
#include "frame_fixture.h"

namespace kelvora {
namespace {

TEST(StartOptions, OptionsAndFilesAreReadAsGiven) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    bool qtOptionsRemoved;
    bool help, version, noSplash;
    std::vector<std::string> files;
    bool error;
  };
  const std::vector<Case> cases = {
      {"a file", {"kelvora", "a.prn"}, true, false, false, false, {"a.prn"}, false},
      {"help", {"kelvora", "--help"}, false, true, false, false, {}, false},
      {"-h among Qt's options", {"kelvora", "-platform", "xcb", "-h"}, false, true, false, false, {"xcb"}, false},
      {"help with Qt's options", {"kelvora", "--help-all"}, false, true, false, false, {}, false},
      {"version", {"kelvora", "-v"}, false, false, true, false, {}, false},
      {"no splash and a file", {"kelvora", "--no-splash", "b.kvd"}, true, false, false, true, {"b.kvd"}, false},
      {"files after --", {"kelvora", "--", "--help", "-"}, false, false, false, false, {"--help", "-"}, false},
      {"bytes that are not UTF-8", {"kelvora", "caf\xe9.prn"}, true, false, false, false, {"caf\xe9.prn"}, false},
      {"unknown option", {"kelvora", "--frobnicate"}, true, false, false, false, {}, true},
      {"Qt's options still there", {"kelvora", "-style", "fusion"}, false, false, false, false, {"fusion"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const StartOptions options = ReadStartOptions(c.arguments, c.qtOptionsRemoved);
    EXPECT_EQ(options.help, c.help);
    EXPECT_EQ(options.version, c.version);
    EXPECT_EQ(options.noSplash, c.noSplash);
    EXPECT_EQ(options.files, c.files);
    EXPECT_EQ(!options.error.empty(), c.error) << options.error;
  }
}

// The real program without any display: no X, no Wayland, no platform chosen.
TEST(StartOptions, HelpAndVersionNeedNoDisplay) {
  struct Case {
    const char* option;
    std::string said;
  };
  ASSERT_EQ(VersionText().rfind("kelvora ", 0), 0u);
  ASSERT_EQ(HelpText().rfind("Usage: kelvora [options] [file]\n", 0), 0u);
  ASSERT_NE(HelpText(true).find("-platform <name>"), std::string::npos);
  const Case cases[] = {{"--help", HelpText()}, {"--help-all", HelpText(true)}, {"--version", VersionText()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
      environment.remove(QString::fromUtf8(name));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(KELVORA_APP), {QString::fromUtf8(c.option)});
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    const std::string said = program.readAllStandardOutput().toStdString();
    EXPECT_EQ(said, c.said);
  }
  QProcess program;
  program.start(QStringLiteral(KELVORA_APP), {QStringLiteral("--frobnicate")});
  ASSERT_TRUE(program.waitForFinished(20000));
  EXPECT_EQ(program.exitCode(), 1);
  EXPECT_NE(program.readAllStandardError().indexOf("unknown option '--frobnicate'"), -1);
}

// A name that is not valid UTF-8 (Latin-1 "café") reaches the document as the bytes it is.
TEST_F(FrameTest, AFileNameThatIsNotUtf8OpensFromTheCommandLineADropAndAHandOver) {
  const std::string path = folder.path().string() + "/caf\xe9.prn";
  {
    std::ifstream example(kExamples + "pocket.prn", std::ios::binary);
    std::ofstream copy(path, std::ios::binary);
    copy << example.rdbuf();
  }
  Create(kWaitForInstructions);
  ASSERT_TRUE(frame->OpenLocalFileInDocument(path));
  EXPECT_EQ(doc->data().title, "caf\xe9.prn");

  // Dropped: a file manager sends the name percent-encoded, byte for byte.
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(kExamples + "engrave.prn")));
  QMimeData mime;
  mime.setData(QStringLiteral("text/uri-list"),
               "file://" + QByteArray::fromStdString(path).toPercentEncoding("/") + "\r\n");
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(frame.get(), &enter);
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(frame.get(), &drop);
  ASSERT_TRUE(WaitUntil([&] { return doc->data().title == "caf\xe9.prn"; }));

  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(kExamples + "engrave.prn")));

  // A further start of the real program hands the same bytes over.
  QTemporaryDir home;
  const QString runtime = home.filePath(QStringLiteral("runtime"));
  CSingleInstance instance(runtime, QString::fromUtf8(kInstanceName));
  ASSERT_TRUE(instance.TryBecomeRunningInstance());
  ASSERT_TRUE(instance.Listen());
  QObject::connect(&instance, &CSingleInstance::pathReceived, frame.get(), &CMainFrame::OnPathHandedOver);
  const std::string runtimeBytes = QFile::encodeName(runtime).toStdString();
  const std::string configBytes = QFile::encodeName(home.filePath(QStringLiteral("config"))).toStdString();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::setenv("XDG_RUNTIME_DIR", runtimeBytes.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", configBytes.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string program = KELVORA_APP;
    ::execl(program.c_str(), program.c_str(), "--no-splash", path.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = -1;
  ASSERT_TRUE(WaitUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 20000));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(WaitUntil([&] { return doc->data().title == "caf\xe9.prn"; }, 5000));
  EXPECT_EQ(frame->recentFiles().paths().front(), path);
}

}  // namespace
}  // namespace kelvora
