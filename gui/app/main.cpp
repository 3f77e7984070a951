#include <QApplication>
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QScreen>

#include "app/kelvora_app.h"
#include "app/main_frame.h"
#include "app/single_instance.h"
#include "build_info.h"
#include "doc/hand_over.h"
#include "doc/kelvora_doc.h"
#include "doc/settings_keys.h"
#include "doc/window_placement.h"
#include "qt/pixel_image.h"
#include "qt/qt_settings_store.h"

int main(int argc, char** argv) {
  QApplication qtApp(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Zerant"));
  QApplication::setApplicationName(QStringLiteral("Kelvora"));
  QApplication::setApplicationVersion(QString::fromUtf8(kelvora::build::kVersion));
  QGuiApplication::setDesktopFileName(QStringLiteral("kelvora"));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Kelvora, a simulator for small three-axis milling machines"));
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption noSplash(QStringLiteral("no-splash"), QStringLiteral("Start without the splash picture."));
  parser.addOption(noSplash);
  parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A tool path or cutting configuration to open."));
  parser.process(qtApp);
  const QStringList files = parser.positionalArguments();

  kelvora::CSingleInstance instance(kelvora::CSingleInstance::DefaultFolder(),
                                    QString::fromUtf8(kelvora::kInstanceName));
  const bool running = !instance.TryBecomeRunningInstance();
  if (running && !files.isEmpty()) {
    // The file goes to the instance that runs; this start ends either way.
    kelvora::QtSettingsStore store;
    instance.HandOverToRunningInstance([&] {
      kelvora::OfferPathToRunningInstance(store, files.front().toStdString());
      store.Sync();
    });
    return 0;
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
  kelvora::CKelvoraDoc doc(store, fitWindow);
  kelvora::UseMaterialThicknessUnlessStored(store, doc.data());
  // The texture dialog takes any picture Qt reads; the core reads only 24-bit BMP files.
  kelvora::DocumentData& data = doc.data();
  if (data.textureBitmap.Empty() && !data.textureFile.empty()) {
    data.textureBitmap = kelvora::ReadPictureFile(QString::fromStdString(data.textureFile));
  }
  kelvora::FrameOptions options;
  options.showSplash = !parser.isSet(noSplash);
  kelvora::CMainFrame frame(app, store, doc, options);
  if (!running && instance.Listen()) {
    QObject::connect(&instance, &kelvora::CSingleInstance::wakeUpReceived, &frame,
                     &kelvora::CMainFrame::OpenPendingRequested);
  }
  frame.ShowPlaced();
  frame.TellStoredProblems();
  // A refused file keeps the window open, so that the switch its message names can be reached.
  if (!files.isEmpty()) frame.OpenFileInDocument(files.front());
  app.SetStartupComplete();
  return QApplication::exec();
}
