// The 2D view's display scale in the main frame: wheel zoom to the pointer, "Fit to Window"
// (key F and the command), "Fit on Open", and what is painted and pointed at on the way.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include "app/command_ids.h"
#include "frame_fixture.h"
#include "render2d/scaled_picture.h"
#include "view3d/kelvora_3d_view.h"

namespace kelvora {
namespace {

class ViewZoomTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    Create(kWaitForInstructions);
    // Smaller than the engraving's 402 x 302 cells, so that it scrolls at every scale but its fit.
    frame->resize(420, 340);
    QApplication::processEvents();
    ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(kExamples + "engrave.prn")));
    Cmd(command::kStartResume)->trigger();
    QApplication::processEvents();
  }
  void Wheel(QPoint at, int eighths, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWheelEvent event(QPointF(at), QPointF(view().viewport()->mapToGlobal(at)), QPoint(), QPoint(0, eighths),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view().viewport(), &event);
    QApplication::processEvents();
  }
  void Key(int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&view(), &press);
    QApplication::processEvents();
  }
  void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(at), QPointF(view().viewport()->mapToGlobal(at)), button,
                      button, Qt::NoModifier);
    QApplication::sendEvent(view().viewport(), &event);
    QApplication::processEvents();
  }
  // The picture pixel (image coordinates) under a viewport point.
  QPoint ImageUnder(QPoint at) {
    const QPoint screen = at - view().ImageOrigin();
    return {static_cast<int>(PictureOfScreen(screen.x(), view().viewScale())),
            static_cast<int>(PictureOfScreen(screen.y(), view().viewScale()))};
  }
  // The colour the window shows at a viewport point, and the picture's colour of an image pixel.
  QRgb Shown(const QImage& window, QPoint at) { return window.pixel(at) & 0xffffffu; }
  QRgb PictureColour(QPoint image) {
    const PixelBuffer& p = view().simulationPicture().picture();
    const uint8_t* px = p.PixelAt(image.x(), p.height - 1 - image.y());
    return qRgb(px[2], px[1], px[0]) & 0xffffffu;
  }
  ImageSize Picture() {
    const PixelBuffer& p = view().simulationPicture().picture();
    return {p.width, p.height};
  }
};

TEST_F(ViewZoomTest, TheWheelZoomsToThePointerAndEachCellShowsInItsOwnColour) {
  ASSERT_EQ(view().viewScale(), (ViewScale{1, 1}));
  const QPoint at(130, 110);
  const QPoint cell = ImageUnder(at);
  const ViewScale steps[] = {{3, 2}, {2, 1}, {3, 1}, {4, 1}};
  for (const ViewScale& want : steps) {
    Wheel(at, 120);
    ASSERT_EQ(view().viewScale(), want);
    EXPECT_EQ(ImageUnder(at), cell) << want.pixels << "/" << want.cells;
    // What the window shows is the picture's own colour of the cell under each point.
    const QImage window = view().viewport()->grab().toImage();
    for (const QPoint p : {at, QPoint(40, 30), QPoint(300, 200), QPoint(355, 123)}) {
      const QPoint image = ImageUnder(p);
      if (image.x() < 1 || image.y() < 1 || image.x() >= Picture().width - 1 || image.y() >= Picture().height - 1)
        continue;
      EXPECT_EQ(Shown(window, p), PictureColour(image)) << p.x() << " " << p.y();
    }
  }
  // Back out again the same way: the point is still under the pointer.
  Wheel(at, -4 * 120);
  EXPECT_EQ(view().viewScale(), (ViewScale{1, 1}));
  EXPECT_EQ(ImageUnder(at), cell);
  const QImage oneToOne = view().viewport()->grab().toImage();
  for (const QPoint p : {at, QPoint(40, 30), QPoint(300, 200)})
    EXPECT_EQ(Shown(oneToOne, p), PictureColour(ImageUnder(p)));
  // A touchpad's eighth steps add up to one notch; Shift with the wheel scrolls instead.
  for (int i = 0; i < 4; ++i) Wheel(at, 30);
  EXPECT_EQ(view().viewScale(), (ViewScale{3, 2}));
  Wheel(at, 120, Qt::ShiftModifier);
  EXPECT_EQ(view().viewScale(), (ViewScale{3, 2}));
}

TEST_F(ViewZoomTest, TheZoomStopsAtThirtyTwoPixelsPerCellAndAtTheFit) {
  const QPoint at(100, 100);
  Wheel(at, 40 * 120);
  EXPECT_EQ(view().viewScale(), (ViewScale{kMostPixelsPerCell, 1}));
  Wheel(at, -40 * 120);
  // The engraving's 402 x 302 cells are larger than the window: the far end is their fit.
  const QSize client = view().maximumViewportSize();
  EXPECT_EQ(view().viewScale(), FitScale(Picture(), client.width(), client.height()));
  EXPECT_TRUE(view().viewScale().Reduces());
  EXPECT_FALSE(view().horizontalScrollBar()->isVisible());
  // The window shows the core's picture at that scale, in its place.
  const ImageSize shown = ScaledSize(Picture(), view().viewScale());
  RenderInputs inputs = MakeRenderInputs(doc->data().workpiece, view().session().Look(), 7);
  PixelBuffer expected;
  const PixelBuffer& picture = view().simulationPicture().picture();
  RenderReducedPlan(inputs, picture, picture, view().viewScale(), {0, 0, shown.width, shown.height}, expected);
  const QImage window = view().viewport()->grab().toImage();
  int compared = 0;
  for (int y = 2; y < shown.height - 2; y += 7) {
    for (int x = 2; x < shown.width - 2; x += 5, ++compared) {
      const uint8_t* px = expected.PixelAt(x, expected.height - 1 - y);
      ASSERT_EQ(Shown(window, {x, y}), qRgb(px[2], px[1], px[0]) & 0xffffffu) << x << " " << y;
    }
  }
  EXPECT_GT(compared, 1000);
}

TEST_F(ViewZoomTest, KeyFAndTheCommandFitTheWholeBlockAndFollowTheWindow) {
  QAction* fit = Cmd(command::kFitToWindow);
  ASSERT_NE(fit, nullptr);
  EXPECT_TRUE(fit->shortcut().isEmpty());  // F is the views' own key, not an accelerator
  for (const auto& [size, useKey] : {std::pair{QSize(420, 340), true}, std::pair{QSize(1200, 900), false}}) {
    frame->resize(size);
    QApplication::processEvents();
    Wheel({50, 50}, 120);
    if (useKey) {
      Key(Qt::Key_F);
    } else {
      fit->trigger();
      QApplication::processEvents();
    }
    EXPECT_TRUE(view().fitted());
    const QSize client = view().maximumViewportSize();
    const ImageSize shown = ScaledSize(Picture(), view().viewScale());
    EXPECT_LE(shown.width, client.width());
    EXPECT_LE(shown.height, client.height());
    EXPECT_TRUE(shown.width == client.width() || shown.height == client.height());
    EXPECT_EQ(view().ImageOrigin(), QPoint(0, 0));
    EXPECT_FALSE(view().verticalScrollBar()->isVisible());
  }
  // A fitted picture follows the window; after the wheel it stays at its scale.
  frame->resize(800, 640);
  QApplication::processEvents();
  QSize client = view().maximumViewportSize();
  EXPECT_EQ(view().viewScale(), FitScale(Picture(), client.width(), client.height()));
  Wheel({50, 50}, 120);
  const ViewScale wheeled = view().viewScale();
  frame->resize(420, 340);
  QApplication::processEvents();
  EXPECT_EQ(view().viewScale(), wheeled);
  EXPECT_FALSE(view().fitted());
  // The relief view fits too, its picture drawn at the coarser dot.
  Key(Qt::Key_Up);
  ASSERT_TRUE(view().IsReliefView());
  Key(Qt::Key_F);
  client = view().maximumViewportSize();
  EXPECT_FALSE(view().horizontalScrollBar()->isVisible());
  EXPECT_FALSE(view().verticalScrollBar()->isVisible());
  const QImage window = view().viewport()->grab().toImage();
  EXPECT_NE(Shown(window, {client.width() / 2, client.height() / 2}), 0xffffffu);
}

TEST_F(ViewZoomTest, FitOnOpenFitsEveryOpenedFileAndIsStored) {
  QAction* fitOnOpen = Cmd(command::kFitOnOpen);
  ASSERT_NE(fitOnOpen, nullptr);
  EXPECT_FALSE(fitOnOpen->isChecked());
  // Off: an opened file keeps the scale.
  Wheel({60, 60}, 2 * 120);
  const ViewScale wheeled = view().viewScale();
  prompts.saveAnswers = {SaveChangesAnswer::kNo, SaveChangesAnswer::kNo};
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(kExamples + "pocket.prn")));
  QApplication::processEvents();
  EXPECT_EQ(view().viewScale(), wheeled);
  fitOnOpen->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(fitOnOpen->isChecked());
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(kExamples + "engrave.prn")));
  QApplication::processEvents();
  const QSize client = view().maximumViewportSize();
  EXPECT_TRUE(view().fitted());
  EXPECT_EQ(view().viewScale(), FitScale(Picture(), client.width(), client.height()));
  SettingsStore& settings = *store;
  view().WriteSettings(settings);
  EXPECT_EQ(settings.GetInt("OPTION", "FITOPEN", 0), 1);
}

TEST_F(ViewZoomTest, ProbeRangeAndPartialZoomPointAtTheCellsShown) {
  Wheel({200, 150}, 2 * 120);
  ASSERT_EQ(view().viewScale(), (ViewScale{2, 1}));
  const QPoint at(201, 121);
  const QPoint cell = ImageUnder(at);
  Click(at);
  ASSERT_TRUE(view().probing());
  QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(view().viewport()->mapToGlobal(at)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(view().viewport(), &move);
  EXPECT_EQ(view().probePoint().x, cell.x());
  EXPECT_EQ(view().probePoint().y, cell.y());
  Click(at, Qt::RightButton);
  EXPECT_FALSE(view().probing());
  // "Partial Zoom" works on the cells as ever; the display scale stays as the user chose it.
  Cmd(command::kPartialZoom)->trigger();
  ASSERT_TRUE(view().zoomMode());
  const int32_t zoom = doc->data().workpiece.zoom;
  Click({20, 20});
  EXPECT_EQ(doc->data().workpiece.zoom, 2 * zoom);
  EXPECT_EQ(view().viewScale(), (ViewScale{2, 1}));
  Cmd(command::kOriginalScale)->trigger();
  QApplication::processEvents();
  EXPECT_EQ(doc->data().workpiece.zoom, 1);
  EXPECT_EQ(view().viewScale(), (ViewScale{2, 1}));
}

TEST_F(ViewZoomTest, TheGridAndItsTitleFollowTheScaleOneToOneAsEver) {
  Cmd(command::kShowGrid)->trigger();
  QApplication::processEvents();
  const std::string oneToOne = view().TitleText();
  EXPECT_NE(oneToOne.find(": [1.0mm]"), std::string::npos) << oneToOne;
  Wheel({100, 100}, 2 * 120);  // 2 pixels per cell: 20 pixels per mm
  EXPECT_NE(view().TitleText().find(": [0.5mm]"), std::string::npos) << view().TitleText();
  EXPECT_NE(view().TitleText().find("(1dot: 1/10mm)"), std::string::npos);  // the cell is what it was
  Wheel({100, 100}, -2 * 120);
  EXPECT_EQ(view().TitleText(), oneToOne);
}

TEST_F(ViewZoomTest, WithThe3DViewShownFitToWindowIsItsOwn) {
  Cmd(command::kView3D)->trigger();
  ASSERT_NE(frame->view3D(), nullptr);
  Wheel({50, 50}, 120);  // the 2D view is hidden; nothing of it changes
  const ViewScale before = view().viewScale();
  Cmd(command::kFitToWindow)->trigger();
  QApplication::processEvents();
  EXPECT_EQ(view().viewScale(), before);
  EXPECT_FALSE(view().fitted());
}

}  // namespace
}  // namespace kelvora
