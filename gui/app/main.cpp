#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <cstdio>
#include <string>
#include <vector>

#include "app/kelvora_app.h"
#include "app/main_frame.h"
#include "app/single_instance.h"
#include "app/start_options.h"
#include "build_info.h"
#include "doc/kelvora_doc.h"
#include "doc/settings_keys.h"
#include "doc/shell/hand_over.h"
#include "doc/shell/window_placement.h"
#include "qt/qt_picture_reader.h"
#include "qt/qt_settings_store.h"

namespace {

// What the window says on its terminal: no message box, which would need the window it
// could not open.
void Say(const std::string& text) { std::fprintf(stderr, "kelvora: %s\n", text.c_str()); }

}  // namespace

int main(int argc, char** argv) {
  // --help and --version answer before QApplication, which needs a display.
  const kelvora::StartOptions early = kelvora::ReadStartOptions({argv, argv + argc}, false);
  if (early.help || early.version) {
    std::fputs((early.help ? kelvora::HelpText(early.helpAll) : kelvora::VersionText()).c_str(), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
  }
  kelvora::CQtApplication qtApp(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Zerant"));
  QApplication::setApplicationName(QStringLiteral("Kelvora"));
  QApplication::setApplicationVersion(QString::fromUtf8(kelvora::build::kVersion));
  QGuiApplication::setDesktopFileName(QStringLiteral("kelvora"));

  // QApplication has taken its own options (-platform, -style, ...) out of argv.
  const kelvora::StartOptions options = kelvora::ReadStartOptions({argv, argv + argc}, true);
  if (!options.error.empty()) {
    std::fprintf(stderr, "%s\n\n%s", options.error.c_str(), kelvora::HelpText().c_str());
    return 1;
  }
  const std::vector<std::string>& files = options.files;

  kelvora::CSingleInstance instance(kelvora::CSingleInstance::DefaultFolder(),
                                    QString::fromUtf8(kelvora::kInstanceName));
  const bool first = instance.TryBecomeRunningInstance();
  if (!instance.folderProblem().empty()) {
    Say(instance.folderProblem() + "; this window runs without hand-over from further starts.");
  } else if (!first && !files.empty()) {
    // The running instance has a working folder of its own: it gets the name made absolute.
    const std::string path = kelvora::AbsoluteHandOverPath(files.front());
    if (!path.empty() && instance.HandOverToRunningInstance(path)) return 0;
    Say("the running instance did not take " + files.front() + "; opening it in a window of its own.");
  }

  kelvora::CKelvoraApp app;
  kelvora::QtSettingsStore store;
  kelvora::WriteText(store, kelvora::settings::kProgramPath, QCoreApplication::applicationFilePath().toStdString());
  std::optional<kelvora::IntRect> fitWindow;
  if (kelvora::ReadSetting(store, kelvora::settings::kWindowMaximized) == kelvora::kShowMaximized) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect area = screen->availableGeometry();
      fitWindow = kelvora::IntRect{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
    }
  }
  // The texture picture in any format Qt reads, as the texture dialog takes it.
  const std::unique_ptr<kelvora::CKelvoraDoc> doc =
      kelvora::StartDocument(store, kelvora::QtPictureReader{}, fitWindow);
  kelvora::FrameOptions frameOptions;
  frameOptions.showSplash = !options.noSplash;
  kelvora::CMainFrame frame(app, store, *doc, frameOptions);
  if (first) {
    if (instance.Listen()) {
      QObject::connect(&instance, &kelvora::CSingleInstance::pathReceived, &frame,
                       &kelvora::CMainFrame::OnPathHandedOver);
    } else {
      Say(instance.listenProblem() + "; further starts open windows of their own.");
    }
  }
  frame.ShowPlaced();
  frame.TellStoredProblems();
  // A refused file keeps the window open, so that the switch its message names can be reached.
  if (!files.empty()) frame.OpenLocalFileInDocument(files.front());
  app.SetStartupComplete();
  return QApplication::exec();
}
