// The 3D view's realistic rendering offscreen: a fresh view opens with it, fitted, and shows
// the picture the core draws (the one kelvora-cli writes); the wheel zooms about the
// pointer, the middle button pans, the preset keys turn the camera, and a drag draws at a
// reduced resolution until the button is released.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <memory>

#include "../doc/document_test_support.h"
#include "../render3d/render3d_test_support.h"
#include "app/kelvora_app.h"
#include "app/progress_status_bar.h"
#include "qt/qt_settings_store.h"
#include "render3d/draw3d.h"
#include "render3d/fit_to_screen.h"
#include "render3d/realistic_render.h"
#include "render3d/view_presets.h"
#include "view3d/kelvora_3d_view.h"

namespace kelvora {
namespace {

// Builds the document, session, status bar and view by hand, without a main frame, around a small
// bowl-shaped workpiece. The tests send events straight to the view and compare its camera and
// picture bytes with what the core functions give for the same inputs.
class RealisticViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store = std::make_unique<QtSettingsStore>(QString::fromStdString((folder.path() / "kelvora.ini").string()));
    doc = std::make_unique<CKelvoraDoc>(*store);
    // The bowl is in place before the session and the view are made, so the first picture already
    // shows it.
    doc->EditData().workpiece = testing::BowlWorkpiece(48);
    session = std::make_unique<CuttingSession>(*doc);
    bar = std::make_unique<CProgressStatusBar>([this](bool busy) { app.SetIdle(!busy); });
    view = std::make_unique<CKelvora3DView>(app, *doc, *session, *bar, *store, prompts);
    // Sized, shown and its events handled before InitialUpdate, because the first fit depends on
    // the size of the viewport.
    view->resize(160, 120);
    view->show();
    QApplication::processEvents();
    view->InitialUpdate();
  }

  // What the core draws for the view's camera now (one thread: the same bytes as any count).
  PixelBuffer CorePicture() const {
    // Takes the view's own picture size, since the tests compare the buffers byte for byte.
    PixelBuffer expected = testing::WhitePicture(view->picture().width, view->picture().height);
    Scene3D scene = SceneOf(session->Shown(), view->baseHeight());
    RealisticOptions options;
    // The size of a cell in mm comes from the document's scale and the session's steps per mm;
    // another value here could shade the surface differently from the view.
    options.mmPerDot = static_cast<float>(doc->data().workpiece.scale) / session->runState().stepsPerMm;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function must
    // return a picture.
    EXPECT_EQ(RenderRealistic(scene, view->camera(), options, expected), RealisticOutcome::kComplete);
    return expected;
  }

  // The held buttons are those down after the event: a press includes its button, a move names
  // only held ones, and a release leaves its button out.
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), QPointF(view->viewport()->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &event);
  }
  void Key(int key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &event);
  }
  // Several passes, so that work queued while one pass runs is handled too.
  static void Drain() {
    for (int pass = 0; pass < 3; ++pass) QApplication::processEvents();
  }

  // Members are destroyed in reverse order: the view goes first, while the document, session, bar
  // and store it was given still exist.
  testing::TempFolder folder;
  CKelvoraApp app{QLocale::MetricSystem};
  testing::ScriptedPrompts prompts;
  std::unique_ptr<QtSettingsStore> store;
  std::unique_ptr<CKelvoraDoc> doc;
  std::unique_ptr<CuttingSession> session;
  std::unique_ptr<CProgressStatusBar> bar;
  std::unique_ptr<CKelvora3DView> view;
};

TEST_F(RealisticViewTest, AFreshViewOpensRealisticAndFitted) {
  EXPECT_EQ(view->renderingFlags(), kDefaultRenderingFlags);
  EXPECT_EQ(ConfirmationMode(view->renderingFlags()), Render3DMode::kRealistic);
  const Scene3D scene = SceneOf(session->Shown(), view->baseHeight());
  const Camera fitted = FitToScreen(scene, Camera{}, view->picture().width, view->picture().height);
  EXPECT_EQ(view->camera().viewZoom, fitted.viewZoom);
  EXPECT_EQ(view->camera().panX, fitted.panX);
  EXPECT_TRUE(view->picture().bytes == CorePicture().bytes);
}

TEST_F(RealisticViewTest, WheelMiddleButtonAndPresetKeysMoveTheCamera) {
  const Camera before = view->camera();
  const QPoint at(40, 30);
  QWheelEvent wheel(QPointF(at), QPointF(view->viewport()->mapToGlobal(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view->viewport(), &wheel);
  // The zoom point is counted from the bottom of the picture: in one 120 high, y 30 becomes 90.
  const Camera zoomed = ZoomCameraAt(before, WheelZoomFactor(120), at.x(), view->picture().height - at.y(),
                                     view->picture().width, view->picture().height);
  EXPECT_EQ(view->camera().viewZoom, zoomed.viewZoom);
  EXPECT_EQ(view->camera().panX, zoomed.panX);
  EXPECT_EQ(view->camera().panY, zoomed.panY);

  Mouse(QEvent::MouseButtonPress, {50, 50}, Qt::MiddleButton, Qt::MiddleButton);
  Mouse(QEvent::MouseMove, {57, 46}, Qt::NoButton, Qt::MiddleButton);
  Mouse(QEvent::MouseButtonRelease, {57, 46}, Qt::MiddleButton, Qt::NoButton);
  // From (50, 50) to (57, 46) is 7 to the right and 4 up; panY grows upwards, so both are added.
  EXPECT_EQ(view->camera().panX, zoomed.panX + 7);
  EXPECT_EQ(view->camera().panY, zoomed.panY + 4);
  EXPECT_FALSE(view->dragging());
  EXPECT_TRUE(view->picture().bytes == CorePicture().bytes);

  const struct {
    int key;
    int32_t elevation;
    int32_t azimuth;
  } presets[] = {{Qt::Key_7, 0, 0}, {Qt::Key_1, 90, 0}, {Qt::Key_3, 90, 90}, {Qt::Key_0, 55, -45}};
  for (const auto& p : presets) {
    Key(p.key);
    EXPECT_EQ(view->camera().elevation, p.elevation) << p.key;
    EXPECT_EQ(view->camera().azimuth, p.azimuth) << p.key;
  }
  // F fits, as "Fit to Screen" does.
  view->FitToScreen();
  const Camera fitted = view->camera();
  Key(Qt::Key_F);
  EXPECT_EQ(view->camera().viewZoom, fitted.viewZoom);
}

TEST_F(RealisticViewTest, ADragDrawsAtReducedResolutionAndReleaseRefines) {
  const QPoint start(80, 60);
  Mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
  // Read after the press, so that the difference below counts the move alone.
  const int64_t frames = view->movingFrames();
  Mouse(QEvent::MouseMove, {90, 60}, Qt::NoButton, Qt::LeftButton);
  Drain();
  EXPECT_EQ(view->movingFrames(), frames + 1);
  // Ten pixels to the right turn the azimuth by -5, half a degree for each pixel.
  EXPECT_EQ(view->camera().azimuth, kDefaultAzimuth - 5);
  // A copy, because the release draws into the view's picture again.
  const PixelBuffer dragged = view->picture();
  Mouse(QEvent::MouseButtonRelease, {90, 60}, Qt::LeftButton, Qt::NoButton);
  const PixelBuffer finished = CorePicture();
  // No Drain after the release: the full picture has to be ready when the event returns.
  EXPECT_TRUE(view->picture().bytes == finished.bytes);
  EXPECT_FALSE(dragged.bytes == finished.bytes);
}

TEST_F(RealisticViewTest, TextureMappingColoursTheRealisticSurfaceAsTheCoreDoes) {
  const PixelBuffer plain = view->picture();
  PixelBuffer texture = testing::WhitePicture(8, 8);
  for (int32_t w = 0; w < 8; ++w) {
    // Each texel loses one of its three colour bytes, in 2 x 2 squares stepping diagonally: u 4, w
    // 2 gives (2 + 1) % 3 = 0, the first byte.
    for (int32_t u = 0; u < 8; ++u) texture.PixelAt(u, w)[(u / 2 + w / 2) % 3] = 0;  // stripes of three colours
  }
  doc->SetTexture(texture, 1 | 2, "stripes.bmp", true);  // mapping on, fitted to the block
  view->RedrawAfterChange();
  EXPECT_FALSE(view->picture().bytes == plain.bytes);
  // The window's picture is the core's, the one kelvora-cli --view realistic --texture writes.
  EXPECT_TRUE(view->picture().bytes == CorePicture().bytes);
  // "Texture Mapping" off: the plain surface again.
  view->ToggleTextureMapping();
  // The camera has not moved since the first copy, so the bytes must match it exactly, and the
  // toggle has to redraw without RedrawAfterChange.
  EXPECT_TRUE(view->picture().bytes == plain.bytes);
}

}  // namespace
}  // namespace kelvora
