// The 2D view driven as a user drives it: the grid with its title, the coordinate readout and
// the probe, the effective range by a drag, "Partial Zoom" by a click, the keys and palettes.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include "app/command_ids.h"
#include "app/progress_status_bar.h"
#include "doc/effective_range.h"
#include "frame_fixture.h"
#include "render2d/pointer_readout.h"

namespace kelvora {
namespace {

class ViewInputTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    Create(kWaitForInstructions);
    frame->resize(900, 700);
    QApplication::processEvents();
  }

  QWidget* Viewport() { return view().viewport(); }
  // A point of the picture (image coordinates) in the viewport.
  QPoint At(int x, int y) { return view().ImageOrigin() + QPoint(x, y); }
  QImage Shot() { return Viewport()->grab().toImage(); }
  const Workpiece& Block() { return doc->data().workpiece; }
  QString CoordinateText() { return frame->progressStatusBar()->coordinateText(); }
  // Sent to the viewport directly: QTest takes the point (0, 0) for the widget's centre.
  void Move(int x, int y) {
    const QPointF point = At(x, y);
    QMouseEvent event(QEvent::MouseMove, point, Viewport()->mapToGlobal(point), Qt::NoButton,
                      QGuiApplication::mouseButtons(), Qt::NoModifier);
    QApplication::sendEvent(Viewport(), &event);
    QApplication::processEvents();
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&view(), static_cast<Qt::Key>(key), modifiers);
    QApplication::processEvents();
  }
};

TEST_F(ViewInputTest, GridOnAndOffWithTheTitle) {
  const QString plain = QStringLiteral("Untitled - Kelvora <X:40.0, Y:30.0, Z:20.0> (1dot: 1/10mm)");
  EXPECT_EQ(frame->windowTitle(), plain);
  Cmd(command::kShowGrid)->trigger();
  EXPECT_TRUE(Cmd(command::kShowGrid)->isChecked());
  EXPECT_EQ(frame->windowTitle(), plain + QStringLiteral(" : [1.0mm]"));
  QApplication::processEvents();
  const QImage grid = Shot();
  // 1 mm lines every ten pixels from the left edge: light, with every fifth grey and every
  // tenth black; between them the picture.
  const int row = 150;
  EXPECT_EQ(grid.pixelColor(At(10, row)), QColor(192, 192, 192));
  EXPECT_EQ(grid.pixelColor(At(50, row)), QColor(128, 128, 128));
  EXPECT_EQ(grid.pixelColor(At(100, row)), QColor(Qt::black));
  EXPECT_NE(grid.pixelColor(At(15, row)), QColor(192, 192, 192));

  Cmd(command::kShowGrid)->trigger();
  EXPECT_EQ(frame->windowTitle(), plain);
  QApplication::processEvents();
  EXPECT_EQ(Shot().pixelColor(At(10, row)), Shot().pixelColor(At(15, row)));

  // The grid belongs to the plan view.
  Cmd(command::kReliefView)->trigger();
  EXPECT_FALSE(Cmd(command::kShowGrid)->isEnabled());
  EXPECT_FALSE(Cmd(command::kEffectiveRange)->isEnabled());
  EXPECT_FALSE(Cmd(command::kPartialZoom)->isEnabled());
}

TEST_F(ViewInputTest, CoordinateReadoutAndProbe) {
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(kExamples + "pocket.prn")));
  Cmd(command::kStartResume)->trigger();
  const Workpiece& w = Block();
  Move(0, 0);
  EXPECT_EQ(CoordinateText(), QStringLiteral("x:0.00, y:30.10, z:0.0000"));
  // Over the pocket: the depth below the top.
  Move(200, 150);
  const PointerPosition inPocket = PointerPositionOfCell(w, 40, 200, w.matY - 1 - 150);
  ASSERT_LT(inPocket.z, 0.0f);
  EXPECT_EQ(CoordinateText(), QString::fromStdString(FormatCoordinates(inPocket, false)));

  // A click starts the probe; the crosshair follows and shows inverted over the picture.
  const QColor before = Shot().pixelColor(At(30, 150));
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, At(200, 150));
  EXPECT_TRUE(view().probing());
  Move(210, 150);
  EXPECT_EQ(view().probePoint(), (ImagePoint{210, 150}));
  const QColor crossed = Shot().pixelColor(At(30, 150));
  EXPECT_EQ(crossed, QColor(before.red() ^ 255, before.green() ^ 255, before.blue() ^ 255));
  // Shift+Right moves it ten pixels, an arrow alone one.
  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(view().probePoint(), (ImagePoint{220, 150}));
  Key(Qt::Key_Up);
  EXPECT_EQ(view().probePoint(), (ImagePoint{220, 149}));
  EXPECT_TRUE(view().IsPlanView());  // the arrows did not switch screens while probing
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, At(220, 149));
  EXPECT_FALSE(view().probing());
  QApplication::processEvents();
  EXPECT_EQ(Shot().pixelColor(At(30, 150)), before);

  // Outside the picture a click starts nothing; a right click ends a probe.
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, At(w.matX + 20, 10));
  EXPECT_FALSE(view().probing());
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, At(10, 10));
  ASSERT_TRUE(view().probing());
  QTest::mouseClick(Viewport(), Qt::RightButton, Qt::NoModifier, At(10, 10));
  EXPECT_FALSE(view().probing());
}

TEST_F(ViewInputTest, EffectiveRangeByADrag) {
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(kExamples + "pocket.prn")));
  Cmd(command::kStartResume)->trigger();
  const Qt::CursorShape arrow = Viewport()->cursor().shape();
  Cmd(command::kEffectiveRange)->trigger();
  EXPECT_TRUE(Cmd(command::kEffectiveRange)->isChecked());
  // The range has a pointer of its own.
  EXPECT_EQ(Viewport()->cursor().shape(), Qt::BitmapCursor);
  EXPECT_NE(arrow, Qt::BitmapCursor);
  EXPECT_FALSE(Cmd(command::kPartialZoom)->isEnabled());
  // Switched on after a cut, the range takes the cut part.
  EXPECT_EQ(doc->data().effectiveRange, AutomaticRange(Block()));

  QTest::mousePress(Viewport(), Qt::LeftButton, Qt::NoModifier, At(300, 250));
  EXPECT_EQ(doc->data().effectiveRangeState, kRangeBeingSet);
  QTest::mouseMove(Viewport(), At(200, 120));
  QTest::mouseMove(Viewport(), At(120, 80));
  QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, At(120, 80));
  QApplication::processEvents();
  EXPECT_EQ(doc->data().effectiveRangeState, kRangeOn);
  EXPECT_EQ(doc->data().effectiveRange, (RangeRectangle{120, 80, 300, 250}));
  EXPECT_EQ(RangeInCells(doc->data()), (CellRange{120, Block().matY - 250, 300, Block().matY - 80}));

  // Outside the range the picture is hatched, inside it is not.
  const QImage shot = Shot();
  int hatched = 0;
  for (int x = 20; x < 60; ++x) hatched += shot.pixelColor(At(x, 40)) == QColor(128, 128, 128);
  EXPECT_GT(hatched, 0);
  for (int x = 130; x < 170; ++x) EXPECT_NE(shot.pixelColor(At(x, 100)), QColor(128, 128, 128)) << x;

  // A click without a drag takes the automatic range again.
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, At(50, 50));
  EXPECT_EQ(doc->data().effectiveRange, AutomaticRange(Block()));
  Cmd(command::kEffectiveRange)->trigger();
  EXPECT_EQ(doc->data().effectiveRangeState, kRangeOff);
}

TEST_F(ViewInputTest, PartialZoomByAClickAndBack) {
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(kExamples + "pocket.prn")));
  Cmd(command::kStartResume)->trigger();
  const int32_t matX = Block().matX, matY = Block().matY;
  EXPECT_FALSE(Cmd(command::kOriginalScale)->isEnabled());
  Cmd(command::kPartialZoom)->trigger();
  ASSERT_TRUE(view().zoomMode());
  EXPECT_EQ(view().zoomRectangle(), (ZoomRectangle{0, matY / 2, matX / 2, matY}));
  QApplication::processEvents();  // the pointer put on the rectangle's corner arrives
  // The rectangle follows its lower-left corner and stays on the block.
  Move(100, 250);
  EXPECT_EQ(view().zoomRectangle(), (ZoomRectangle{100, 250 - matY / 2, 100 + matX / 2, 250}));
  Move(matX - 10, 250);
  EXPECT_EQ(view().zoomRectangle().right, matX / 2 - 1 + matX / 2);
  Move(100, 250);

  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, At(100, 250));
  EXPECT_FALSE(view().zoomMode());
  const Workpiece& w = Block();
  EXPECT_EQ(w.zoom, 2);
  EXPECT_EQ(w.zoomOffsetX, 100 * w.scale);
  EXPECT_EQ(w.zoomOffsetY, (matY - 250) * w.scale);
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("pocket.prn - Kelvora <X:40.0, Y:30.0, Z:20.0> (1dot: 1/20mm)"));
  EXPECT_EQ(frame->progressStatusBar()->zoomText(), QStringLiteral("2x"));
  // Waiting for instructions: the zoomed block is fresh and the reminder blinks.
  EXPECT_TRUE(frame->blinking());
  EXPECT_TRUE(Cmd(command::kStartResume)->isEnabled());
  EXPECT_TRUE(Cmd(command::kOriginalScale)->isEnabled());

  Cmd(command::kOriginalScale)->trigger();
  EXPECT_EQ(w.zoom, 1);
  EXPECT_EQ(w.zoomOffsetX, 0);
  EXPECT_EQ(frame->progressStatusBar()->zoomText(), QStringLiteral("1x"));

  // A right click cancels the zoom mode.
  Cmd(command::kPartialZoom)->trigger();
  ASSERT_TRUE(view().zoomMode());
  QTest::mouseClick(Viewport(), Qt::RightButton, Qt::NoModifier, At(100, 250));
  EXPECT_FALSE(view().zoomMode());
  EXPECT_EQ(w.zoom, 1);
}

TEST_F(ViewInputTest, ArrowKeysRotateAndSwitchScreens) {
  const struct {
    int key;
    int32_t orientation;
  } steps[] = {
      {Qt::Key_Left, 7},   // the plan view does not rotate
      {Qt::Key_Up, 3},     // to the relief view
      {Qt::Key_Left, 0},   // clockwise
      {Qt::Key_Right, 3},  // counterclockwise
      {Qt::Key_Right, 2},  //
      {Qt::Key_Down, 6},   // back to the plan view, remembering the relief orientation
      {Qt::Key_Up, 2},
  };
  for (const auto& s : steps) {
    Key(s.key);
    EXPECT_EQ(view().simulationPicture().orientation(), s.orientation) << s.key;
    EXPECT_EQ(Cmd(command::kRotateClockwise)->isEnabled(), s.orientation < 4) << s.key;
  }
  // Mouse clicks do nothing in a relief view.
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, At(5, 5));
  EXPECT_FALSE(view().probing());
}

TEST_F(ViewInputTest, TheArrowKeysAndTheReadoutWorkWhileARunPumpsItsEvents) {
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(kExamples + "relief.prn")));
  // Keys pressed between the moves of the run, as a user does while watching it.
  const struct {
    int move;
    int key;
    int32_t orientation;
  } keys[] = {{20, Qt::Key_Up, 3}, {40, Qt::Key_Left, 0}, {60, Qt::Key_Right, 3}, {80, Qt::Key_Down, 7}};
  int moves = 0;
  std::vector<int32_t> seen;
  bool rotateEnabled = false, planEnabled = false, openEnabled = true;
  QString readout;
  MoveListener listener(view().session(), [&] {
    ++moves;
    for (const auto& k : keys) {
      if (k.move != moves) continue;
      QTest::keyClick(&view(), static_cast<Qt::Key>(k.key));
      seen.push_back(view().simulationPicture().orientation());
      if (k.key == Qt::Key_Left) {
        rotateEnabled = Cmd(command::kRotateClockwise)->isEnabled();
        planEnabled = Cmd(command::kPlanView)->isEnabled();
        openEnabled = Cmd(command::kOpen)->isEnabled();
      }
    }
    if (moves == 100) {
      Move(0, 0);
      readout = CoordinateText();
    }
  });
  Cmd(command::kStartResume)->trigger();
  listener.Detach();
  ASSERT_GT(moves, 100);
  ASSERT_EQ(seen.size(), std::size(keys));
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], keys[i].orientation) << i;
  // Only what would change the run stays blocked.
  EXPECT_TRUE(rotateEnabled);
  EXPECT_TRUE(planEnabled);
  EXPECT_FALSE(openEnabled);
  EXPECT_TRUE(readout.startsWith(QStringLiteral("x:0.00, y:"))) << readout.toStdString();
  // Moves after a switch were drawn in the new orientation: the picture the run leaves is the
  // one a full redraw of the cut block gives.
  const std::vector<uint8_t> drawn = view().simulationPicture().picture().bytes;
  Cmd(command::kReliefView)->trigger();
  Cmd(command::kPlanView)->trigger();
  EXPECT_EQ(view().simulationPicture().picture().bytes, drawn);
}

TEST_F(ViewInputTest, ScrollBarsGoOnceThePictureFitsTheWindow) {
  const PixelBuffer& picture = view().simulationPicture().picture();
  frame->resize(300, 250);
  QApplication::processEvents();
  ASSERT_TRUE(view().horizontalScrollBar()->isVisible());
  ASSERT_TRUE(view().verticalScrollBar()->isVisible());
  // Grown until the picture fits the area without bars, but not the area the bars leave.
  const QSize spare = view().maximumViewportSize() - QSize(picture.width, picture.height);
  frame->resize(frame->size() - spare + QSize(2, 2));
  QApplication::processEvents();
  EXPECT_FALSE(view().horizontalScrollBar()->isVisible());
  EXPECT_FALSE(view().verticalScrollBar()->isVisible());
  EXPECT_EQ(view().ImageOrigin(), QPoint(0, 0));
}

TEST_F(ViewInputTest, PaletteCommandsSwitchTheModeOnce) {
  EXPECT_TRUE(Cmd(command::kPaletteModeDoNotUse)->isChecked());
  Cmd(command::kPaletteModeOptimized)->trigger();
  EXPECT_EQ(doc->data().paletteMode, kPaletteOptimized);
  EXPECT_EQ(view().framePalette().size(), 149u);
  EXPECT_TRUE(Cmd(command::kPaletteModeOptimized)->isChecked());
  Cmd(command::kPaletteModeHalftone)->trigger();
  EXPECT_EQ(view().framePalette().size(), 256u);
  Cmd(command::kPaletteModeDoNotUse)->trigger();
  EXPECT_TRUE(view().framePalette().empty());
  EXPECT_FALSE(Cmd(command::kPaletteModeHalftone)->isChecked());
}

TEST_F(ViewInputTest, ColoursChangeThePictureOnlyWhenTheyDiffer) {
  const std::vector<uint8_t> before = view().simulationPicture().picture().bytes;
  const uint64_t revision = doc->revision();
  EXPECT_FALSE(view().ApplyWorkpieceColor(0, 128, 255));  // the same colour
  EXPECT_EQ(doc->revision(), revision);
  EXPECT_TRUE(view().ApplyWorkpieceColor(200, 40, 40));
  EXPECT_EQ(doc->data().objR, 200);
  EXPECT_EQ(doc->revision(), revision + 1);
  EXPECT_NE(view().simulationPicture().picture().bytes, before);

  // "Surface Color" with Color Surface off is only stored; switching it on shows it.
  const std::vector<uint8_t> red = view().simulationPicture().picture().bytes;
  view().ApplySurfaceColor(0x00ff00);
  EXPECT_EQ(doc->data().surfaceColor, 0x00ff00u);
  EXPECT_EQ(view().simulationPicture().picture().bytes, red);
  Cmd(command::kColorSurface)->trigger();
  const uint8_t* centre = view().simulationPicture().picture().PixelAt(Block().matX / 2, Block().matY / 2);
  EXPECT_EQ((std::array<uint8_t, 3>{centre[0], centre[1], centre[2]}), (std::array<uint8_t, 3>{0, 255, 0}));
}

}  // namespace
}  // namespace kelvora
