#pragma once
// A main frame over a settings file of its own, shown once so that its first display is over,
// for the tests of the graph windows and of printing.

#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <memory>
#include <string>

#include "../doc/document_test_support.h"
#include "app/command_ids.h"
#include "app/main_frame.h"
#include "frame_fixture.h"
#include "session/cutting_session.h"
#include "sim/run_listener.h"
#include "view2d/kelvora_view.h"

namespace kelvora::testing {

inline const std::string kExampleFolder = std::string(KELVORA_SOURCE_DIR) + "/examples/";

// Calls `onMove` after every move of a run while attached.
using CallOnMove = kelvora::MoveListener;

class ShownFrame : public ::testing::Test {
 protected:
  void Create(int32_t cuttingStartTiming = kWaitForInstructions) {
    ini = QString::fromStdString((folder.path() / "kelvora.ini").string());
    store = std::make_unique<QtSettingsStore>(ini);
    store->SetInt("OPTION", "BEGINCUT", cuttingStartTiming);
    doc = std::make_unique<CKelvoraDoc>(*store);
    frame = std::make_unique<CMainFrame>(app, *store, *doc, prompts);
    frame->resize(900, 700);
    frame->show();
    for (int i = 0; i < 1000 && !frame->view()->firstDisplayDone(); ++i) QApplication::processEvents();
    ASSERT_TRUE(frame->view()->firstDisplayDone());
    QApplication::processEvents();
    app.SetStartupComplete();
  }
  void Open(const char* example) {
    ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(kExampleFolder + example)));
  }

  CKelvoraView& view() { return *frame->view(); }
  QAction* Cmd(int id) { return frame->command(id); }

  TempFolder folder;
  QString ini;
  CKelvoraApp app{QLocale::MetricSystem};
  ScriptedPrompts prompts;
  std::unique_ptr<QtSettingsStore> store;
  std::unique_ptr<CKelvoraDoc> doc;
  std::unique_ptr<CMainFrame> frame;
};

}  // namespace kelvora::testing
