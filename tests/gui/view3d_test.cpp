// The 3D view offscreen: what drags do to the camera and the light, one picture per burst of
// queued moves, detail rendering stopped from the status bar, a picture that cannot be made,
// and the settings the view keeps.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <memory>

#include "../doc/document_test_support.h"
#include "../render3d/render3d_test_support.h"
#include "app/kelvora_app.h"
#include "app/progress_status_bar.h"
#include "dialogs/numeric_edit.h"
#include "qt/qt_settings_store.h"
#include "render3d/draw3d.h"
#include "render3d/light_drag.h"
#include "render3d/quick_render.h"
#include "render3d/view_mouse.h"
#include "render3d/wire_frame.h"
#include "view3d/drawing_size_dialog.h"
#include "view3d/kelvora_3d_view.h"

namespace kelvora {
namespace {

class View3DTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store = std::make_unique<QtSettingsStore>(QString::fromStdString((folder.path() / "kelvora.ini").string()));
    // The drawings as first specified (quick rendering, the default camera); the realistic
    // rendering that a fresh view starts with has tests of its own.
    store->SetInt("3D", "REND", 33);
  }

  // A view over a small bowl-shaped block, shown and drawn once.
  void Create(int32_t cells = 48) {
    doc = std::make_unique<CKelvoraDoc>(*store);
    doc->EditData().workpiece = testing::BowlWorkpiece(cells);
    session = std::make_unique<CuttingSession>(*doc);
    bar = std::make_unique<CProgressStatusBar>([this](bool busy) { app.SetIdle(!busy); });
    bar->show();
    view = std::make_unique<CKelvora3DView>(app, *doc, *session, *bar, *store, prompts);
    view->resize(160, 120);
    view->show();
    QApplication::processEvents();
    view->InitialUpdate();
  }

  // Sends (or, with post, queues) a mouse event to the view's drawing surface.
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
             Qt::KeyboardModifiers keys = Qt::NoModifier, bool post = false) {
    auto* event = new QMouseEvent(type, QPointF(at), QPointF(view->viewport()->mapToGlobal(at)), button, held, keys);
    if (post) {
      QCoreApplication::postEvent(view->viewport(), event);
    } else {
      QApplication::sendEvent(view->viewport(), event);
      delete event;
    }
  }
  void PressLeft(QPoint at) { Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
  void ReleaseLeft(QPoint at) { Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
  void MoveLeft(QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier, bool post = false) {
    Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, keys, post);
  }

  // Delivers what is queued and what that posts in turn (a drag's picture is posted behind
  // the moves, and a pass of the event loop leaves what is posted during it for the next).
  static void Drain() {
    for (int pass = 0; pass < 3; ++pass) QApplication::processEvents();
  }

  Scene3D SceneOfView() const {
    Scene3D scene = DefaultScene(doc->data().workpiece);
    scene.look = session->Look();
    return scene;
  }

  testing::TempFolder folder;
  CKelvoraApp app{QLocale::MetricSystem};
  testing::ScriptedPrompts prompts;
  std::unique_ptr<QtSettingsStore> store;
  std::unique_ptr<CKelvoraDoc> doc;
  std::unique_ptr<CuttingSession> session;
  std::unique_ptr<CProgressStatusBar> bar;
  std::unique_ptr<CKelvora3DView> view;
};

TEST_F(View3DTest, ADragChangesTheCameraByTheSpecifiedAmounts) {
  Create();
  ASSERT_EQ(view->picture().width, view->viewport()->width());
  EXPECT_EQ(bar->coordinateText(), QStringLiteral("X: 60, Z:-45, zoom:1.00"));
  PressLeft({80, 60});
  ASSERT_TRUE(view->dragging());
  // Rotation: half a degree per pixel, the elevation against the pointer's y.
  MoveLeft({101, 50});
  EXPECT_EQ(view->camera().azimuth, -55);
  EXPECT_EQ(view->camera().elevation, 65);
  EXPECT_EQ(bar->coordinateText(), QStringLiteral("X: 65, Z:-55, zoom:1.00"));
  // One pixel turns nothing but still draws.
  const int64_t frames = view->movingFrames();
  MoveLeft({102, 50});
  Drain();
  EXPECT_EQ(view->camera().azimuth, -55);
  EXPECT_EQ(view->movingFrames(), frames + 1);
  // Shift zooms and Ctrl pans whatever the mouse tool; the modifiers come with the move.
  MoveLeft({102, 40}, Qt::ShiftModifier);
  EXPECT_EQ(view->camera().viewZoom, 1.1f);
  MoveLeft({107, 43}, Qt::ControlModifier);
  EXPECT_EQ(view->camera().panX, 5);
  EXPECT_EQ(view->camera().panY, -3);
  view->SetMouseTool(kMouseToolZoom);
  MoveLeft({107, 53});
  EXPECT_EQ(view->camera().viewZoom, static_cast<float>(1.1f * 0.9));
  EXPECT_EQ(view->camera().azimuth, -55);
  // Releasing draws the confirmation drawing at the new camera.
  ReleaseLeft({107, 53});
  EXPECT_FALSE(view->dragging());
  PixelBuffer expected = testing::WhitePicture(view->picture().width, view->picture().height);
  Scene3D scene = SceneOfView();
  scene.baseHeight = view->baseHeight();
  ASSERT_TRUE(QuickRender(scene, view->camera(), expected));
  EXPECT_TRUE(view->picture().bytes == expected.bytes);
  // Moves without a drag change nothing.
  MoveLeft({20, 20});
  EXPECT_EQ(view->camera().viewZoom, static_cast<float>(1.1f * 0.9));
}

TEST_F(View3DTest, ABurstOfQueuedMovesDrawsOnlyTheLast) {
  Create();
  PressLeft({80, 60});
  const int64_t before = view->movingFrames();
  for (int i = 1; i <= 5; ++i) MoveLeft({80 - 4 * i, 60}, Qt::NoModifier, true);
  Drain();
  EXPECT_EQ(view->camera().azimuth, -45 + 10);  // every move counted
  EXPECT_EQ(view->movingFrames(), before + 1);  // one picture for the burst
  // That picture is the fast wire frame of the last camera.
  PixelBuffer expected = testing::WhitePicture(view->picture().width, view->picture().height);
  Scene3D scene = SceneOfView();
  scene.baseHeight = view->baseHeight();
  WireFramePoints points;
  ASSERT_TRUE(DrawWireFrame(scene, view->camera(), WireFrameKind::kFast, expected, points));
  EXPECT_TRUE(view->picture().bytes == expected.bytes);
  // A move on its own is drawn on its own, with quick rendering once that is chosen.
  view->ChooseMovingMode(kMovingQuick);
  MoveLeft({56, 60}, Qt::NoModifier, true);
  Drain();
  EXPECT_EQ(view->movingFrames(), before + 2);
  expected = testing::WhitePicture(view->picture().width, view->picture().height);
  ASSERT_TRUE(QuickRender(scene, view->camera(), expected));
  EXPECT_TRUE(view->picture().bytes == expected.bytes);
  // A burst still waiting when the button comes up draws nothing more.
  MoveLeft({40, 60}, Qt::NoModifier, true);
  ReleaseLeft({40, 60});
  Drain();
  EXPECT_EQ(view->movingFrames(), before + 2);
}

TEST_F(View3DTest, TheRightButtonTurnsTheLightAndStoresItToHundredthsOnRelease) {
  Create();
  DocumentData& d = doc->EditData();
  const std::array<float, 3> start = d.lightVector;
  Mouse(QEvent::MouseButtonPress, {80, 60}, Qt::RightButton, Qt::RightButton);
  EXPECT_EQ(testing::InkedPixels(view->picture()), 0);  // cleared at the press
  Mouse(QEvent::MouseMove, {90, 55}, Qt::NoButton, Qt::RightButton);
  const float c = static_cast<float>(std::cos(-45 * 0.017453292519944444));
  const float s = static_cast<float>(std::sin(-45 * 0.017453292519944444));
  const std::array<float, 3> turned = TurnLightByDrag(start, 10, -5, c, s);
  EXPECT_EQ(d.lightVector, turned);
  EXPECT_EQ(view->camera().azimuth, -45);  // the camera stays
  const uint64_t revision = doc->revision();
  Mouse(QEvent::MouseButtonRelease, {90, 55}, Qt::RightButton, Qt::NoButton);
  EXPECT_FALSE(view->dragging());
  EXPECT_EQ(d.lightInput, EnteredLightOfUnit(turned));
  EXPECT_EQ(d.lightVector, turned);  // the unit vector itself is not rounded
  EXPECT_EQ(doc->revision(), revision + 1);
  EXPECT_GT(testing::InkedPixels(view->picture()), 0);
}

TEST_F(View3DTest, TheClickThatBringsTheFocusOnlyActivatesAndBusyPressesAreIgnored) {
  Create();
  QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
  QApplication::sendEvent(view.get(), &focus);
  PressLeft({80, 60});
  EXPECT_FALSE(view->dragging());
  ReleaseLeft({80, 60});
  PressLeft({80, 60});
  EXPECT_TRUE(view->dragging());
  ReleaseLeft({80, 60});
  // A move in between also clears the flag.
  QApplication::sendEvent(view.get(), &focus);
  Mouse(QEvent::MouseMove, {81, 60}, Qt::NoButton, Qt::NoButton);
  PressLeft({81, 60});
  EXPECT_TRUE(view->dragging());
  ReleaseLeft({81, 60});
  // Focus that comes by the keyboard does not swallow a press.
  QFocusEvent tab(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(view.get(), &tab);
  app.SetIdle(false);
  PressLeft({80, 60});
  EXPECT_FALSE(view->dragging());
  app.SetIdle(true);
  PressLeft({80, 60});
  EXPECT_TRUE(view->dragging());
  ReleaseLeft({80, 60});
}

TEST_F(View3DTest, ADragLeavingTheWindowGoesOnFromItsCentre) {
  Create();
  PressLeft({80, 60});
  const QSize client = view->viewport()->size();
  MoveLeft({client.width() + 30, 60});  // 30 pixels past the right edge and more
  const int32_t azimuth = view->camera().azimuth;
  EXPECT_EQ(azimuth, WrapAzimuth(-45 - (client.width() + 30 - 80) / 2));
  // A move already queued when the pointer was put back is dropped; later ones count from
  // the centre.
  MoveLeft({client.width() + 50, 60}, Qt::NoModifier, true);
  Drain();
  EXPECT_EQ(view->camera().azimuth, azimuth);
  MoveLeft({client.width() / 2 - 8, client.height() / 2});
  EXPECT_EQ(view->camera().azimuth, WrapAzimuth(azimuth + 4));
  ReleaseLeft({0, 0});
}

TEST_F(View3DTest, DetailRenderingStopsFromTheStatusBarAndKeepsWhatItDrew) {
  Create(96);
  view->ChooseConfirmationMode(kConfirmDetail);
  ASSERT_EQ(view->lastOutcome(), RenderOutcome::kComplete);
  const std::vector<uint8_t> complete = view->picture().bytes;
  ASSERT_GT(testing::InkedPixels(view->picture()), 0);

  // Stop half-way through, and try to start a drag meanwhile.
  bool busySeen = false, pressIgnored = false;
  QTimer stopper;
  stopper.setInterval(0);
  QObject::connect(&stopper, &QTimer::timeout, [&] {
    QProgressBar* progress = bar->progressBar();
    if (progress == nullptr || progress->value() < (progress->minimum() + progress->maximum()) / 2) return;
    busySeen = !app.idle();
    PressLeft({80, 60});
    pressIgnored = !view->dragging();
    bar->stopButton()->click();
    stopper.stop();
  });
  stopper.start();
  view->FitToScreen();
  EXPECT_EQ(view->lastOutcome(), RenderOutcome::kStopped);
  EXPECT_TRUE(busySeen);
  EXPECT_TRUE(pressIgnored);
  EXPECT_TRUE(app.idle());
  EXPECT_EQ(bar->progressBar(), nullptr);
  EXPECT_EQ(bar->paneText(), QStringLiteral("Ready"));
  // The far part is drawn, the near part is not.
  const int32_t drawn = testing::InkedPixels(view->picture());
  EXPECT_GT(drawn, 0);
  view->RedrawAfterChange();
  EXPECT_EQ(view->lastOutcome(), RenderOutcome::kComplete);
  EXPECT_GT(testing::InkedPixels(view->picture()), drawn);
  EXPECT_NE(view->picture().bytes, complete);  // fitted to the screen meanwhile
}

TEST_F(View3DTest, APictureThatCannotBeMadeIsReportedAndTheViewStaysUsable) {
  Create();
  view->ApplySpecifiedSize(100000, 100000);
  ASSERT_EQ(prompts.messages, std::vector<std::string>{"Could not perform 3D display."});
  EXPECT_TRUE(view->picture().Empty());
  // Painting, dragging and the commands cope with no picture.
  EXPECT_FALSE(view->grab().isNull());
  PressLeft({80, 60});
  MoveLeft({60, 40});
  QApplication::processEvents();
  ReleaseLeft({60, 40});
  view->FitToScreen();
  view->ChooseConfirmationMode(kConfirmDetail);
  // Asking again is answered again; a size that can be made brings the picture back.
  view->ApplySpecifiedSize(100000, 100000);
  EXPECT_EQ(prompts.messages.size(), 2u);
  view->ApplySpecifiedSize(64, 48);
  EXPECT_EQ(prompts.messages.size(), 2u);
  EXPECT_EQ(view->picture().width, 64);
  EXPECT_EQ(view->picture().height, 48);
  EXPECT_GT(testing::InkedPixels(view->picture()), 0);
  // Fit to Window follows the window again.
  view->FitToWindow();
  EXPECT_EQ(view->picture().width, view->viewport()->width());
}

TEST_F(View3DTest, FitToWindowLeavesNoScrollBarsOnceThePictureFits) {
  Create();
  // A specified size larger than the window scrolls in both directions.
  view->ApplySpecifiedSize(400, 300);
  QApplication::processEvents();
  ASSERT_TRUE(view->horizontalScrollBar()->isVisible());
  ASSERT_TRUE(view->verticalScrollBar()->isVisible());
  // Fitted, the picture takes the whole area the bars had: they go, and nothing is hidden.
  view->FitToWindow();
  QApplication::processEvents();
  EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
  EXPECT_FALSE(view->verticalScrollBar()->isVisible());
  EXPECT_EQ(QSize(view->picture().width, view->picture().height), view->viewport()->size());
  EXPECT_EQ(view->viewport()->size(), QSize(160, 120));
}

TEST_F(View3DTest, TheEffectiveRangeIsTheBlockItShows) {
  Create();
  DocumentData& d = doc->EditData();
  d.effectiveRangeState = 1;
  d.effectiveRange = {4, 6, 30, 20};  // left, top, right, bottom of the plan view's image
  ++d.revision;
  view->Activate();
  view->SizeUpdate();
  Scene3D scene = SceneOfView();
  scene.region = {4, 48 - 20, 30, 48 - 6};  // its rows upside down
  scene.effectiveRangeOn = true;
  scene.baseHeight = BaseHeight(d.workpiece, scene.region);
  EXPECT_EQ(view->baseHeight(), scene.baseHeight);
  PixelBuffer expected = testing::WhitePicture(view->picture().width, view->picture().height);
  ASSERT_TRUE(QuickRender(scene, view->camera(), expected));
  EXPECT_TRUE(view->picture().bytes == expected.bytes);
}

TEST_F(View3DTest, SettingsAreReadAtConstructionAndWrittenAtDestruction) {
  store->SetInt("3D", "REND", 64 | 2);
  store->SetInt("3D", "SIZE_X", 50);
  store->SetInt("3D", "SIZE_Y", 30);
  Create();
  EXPECT_EQ(view->renderingFlags(), 66);
  EXPECT_TRUE(view->drawingSize().fit());  // always starts fitting the window
  EXPECT_EQ(view->drawingSize().specifiedWidth(), 50);
  view->ChooseConfirmationMode(kConfirmWireFrame);
  view->ApplySpecifiedSize(70, 40);
  view.reset();
  EXPECT_EQ(store->GetInt("3D", "REND", 0), 18);
  EXPECT_EQ(store->GetInt("3D", "SIZE_X", 0), 70);
  EXPECT_EQ(store->GetInt("3D", "SIZE_Y", 0), 40);
  EXPECT_EQ(store->GetInt("3D", "FIT", -1), 0);
}

TEST(DrawingSizeDialog, FieldsTakeExpressionsAndGiveWholeNumbers) {
  CDrawingSizeDialog dialog(640, 480);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Drawing Size Selection"));
  EXPECT_EQ(dialog.widthField()->text(), QStringLiteral("640"));
  dialog.widthField()->setText(QStringLiteral("(1024+256)/4"));
  dialog.heightField()->setText(QStringLiteral(" 100000 "));
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.drawingWidth(), 320);
  EXPECT_EQ(dialog.drawingHeight(), 100000);  // not range-limited
  EXPECT_EQ(dialog.widthField()->text(), QStringLiteral("320"));
  struct Case {
    const char* text;
    std::optional<int32_t> value;
  };
  const Case cases[] = {{"12", 12},         {" -3 ", -3}, {"0", 0}, {"2147483647", 2147483647},
                        {"2147483648", {}}, {"12.5", {}}, {"", {}}, {"1e3", {}},
                        {"12 px", {}}};
  for (const Case& c : cases) EXPECT_EQ(ReadIntegerText(QString::fromLatin1(c.text)), c.value) << c.text;
}

}  // namespace
}  // namespace kelvora
