#pragma once
// A main frame over a settings file of its own, for the GUI tests.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../doc/document_test_support.h"
#include "app/kelvora_app.h"
#include "app/main_frame.h"
#include "doc/kelvora_doc.h"
#include "qt/qt_settings_store.h"
#include "session/cutting_session.h"
#include "sim/run_listener.h"
#include "view2d/kelvora_view.h"

namespace kelvora {

// Calls `onMove` after every move of an animated run while attached.
class MoveListener final : public RunListener {
 public:
  MoveListener(CuttingSession& session, std::function<void()> onMove) : session_(session), onMove_(std::move(onMove)) {
    session_.AddListener(*this);
  }
  ~MoveListener() override { Detach(); }
  void Detach() { session_.RemoveListener(*this); }
  void RunStarting(const Workpiece&, const SurfaceLook&) override {}
  void MoveDone(const MoveChange&) override { onMove_(); }
  void RunFinished(bool) override {}

 private:
  CuttingSession& session_;
  std::function<void()> onMove_;
};

inline const std::string kExamples = std::string(KELVORA_SOURCE_DIR) + "/examples/";

// Processes events until `done` holds or about two seconds have passed.
inline bool WaitUntil(const std::function<bool()>& done, int milliseconds = 2000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > milliseconds) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// A frame over a settings file of its own, shown once so that its first display is over.
class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override { ini = QString::fromStdString((folder.path() / "kelvora.ini").string()); }

  void Create(int32_t cuttingStartTiming = kStartCuttingImmediately, bool startupComplete = true,
              const FrameOptions& options = {}) {
    store = std::make_unique<QtSettingsStore>(ini);
    store->SetInt("OPTION", "BEGINCUT", cuttingStartTiming);
    doc = std::make_unique<CKelvoraDoc>(*store);
    UseMaterialThicknessUnlessStored(*store, doc->EditData());
    frame = std::make_unique<CMainFrame>(app, *store, *doc, prompts, options);
    frame->show();
    for (int i = 0; i < 1000 && !frame->view()->firstDisplayDone(); ++i) QApplication::processEvents();
    ASSERT_TRUE(frame->view()->firstDisplayDone());
    QApplication::processEvents();
    if (startupComplete) app.SetStartupComplete();
  }

  CKelvoraView& view() { return *frame->view(); }
  QAction* Cmd(int id) { return frame->command(id); }
  std::vector<float> Heights() { return doc->data().workpiece.heights; }

  testing::TempFolder folder;
  QString ini;
  CKelvoraApp app{QLocale::MetricSystem};
  testing::ScriptedPrompts prompts;
  std::unique_ptr<QtSettingsStore> store;
  std::unique_ptr<CKelvoraDoc> doc;
  std::unique_ptr<CMainFrame> frame;
};

}  // namespace kelvora
