// What the 3D view shows over its realistic surface and its Measure mode, driven as a user
// drives them from the View menu: the checks' cells with their legend, the deviation from the
// design model redrawn when the comparison changes, and two clicks on the surface measured
// with the plan view's figures.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>
#include <cstdlib>

#include "app/command_ids.h"
#include "app/progress_status_bar.h"
#include "export/stl_file.h"
#include "frame_fixture.h"
#include "render2d/check_overlay.h"
#include "render2d/deviation_picture.h"
#include "render2d/measure_readout.h"
#include "render3d/surface_pick.h"
#include "view2d/deviation_window.h"
#include "view3d/kelvora_3d_view.h"

namespace kelvora {
namespace {

// Pixels of exactly this colour word (0x00BBGGRR) in the picture.
int32_t PixelsOf(const PixelBuffer& picture, uint32_t colour) {
  int32_t n = 0;
  for (int32_t r = 0; r < picture.height; ++r) {
    for (int32_t x = 0; x < picture.width; ++x) {
      const uint8_t* p = picture.PixelAt(x, r);
      n += ColorWord(p[2], p[1], p[0]) == colour ? 1 : 0;
    }
  }
  return n;
}

uint32_t Word(Rgb c) { return ColorWord(c.red, c.green, c.blue); }

class View3DMarksTest : public FrameTest {
 protected:
  void Open(int timing) {
    Create(timing);
    frame->resize(900, 700);
    QApplication::processEvents();
    ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(kExamples + "pocket.prn")));
    if (timing != kStartCuttingImmediately) Cmd(command::kStartResume)->trigger();
    Cmd(command::kView3D)->trigger();
    QApplication::processEvents();
    ASSERT_NE(frame->view3D(), nullptr);
  }
  CKelvora3DView& v3() { return *frame->view3D(); }
  // Where the centre of a cell's top face is drawn, in the viewport.
  QPoint SpotOf(GridCell cell) {
    const Workpiece& w = doc->data().workpiece;
    const std::optional<PictureSpot> spot = SpotOfSurfacePoint(
        SceneOf(view().session().Shown(), v3().baseHeight()), v3().camera(), v3().picture().width,
        v3().picture().height,
        {static_cast<float>(cell.x), static_cast<float>(cell.y), std::max(w.At(cell.x, cell.y), 0.0f)});
    EXPECT_TRUE(spot.has_value());
    return spot ? QPoint(static_cast<int>(spot->x), static_cast<int>(spot->y)) : QPoint();
  }
  QString StatusText() { return frame->progressStatusBar()->currentMessage(); }
};

TEST_F(View3DMarksTest, CheckFindingsAreDrawnOnTheSurfaceWithTheirLegend) {
  {
    // pocket.prn cuts 1 mm deep: flutes of 0.5 mm leave the shank in the material.
    QtSettingsStore settings(ini);
    settings.SetString("CHECKS", "FLUTE", "0.5");
  }
  Open(kStartCuttingImmediately);
  const uint32_t shank = CheckKindColor(CheckKind::kShank);
  EXPECT_TRUE(Cmd(command::kShowChecks)->isEnabled());
  EXPECT_FALSE(Cmd(command::kShowChecks)->isChecked());
  const PixelBuffer plain = v3().picture();
  EXPECT_EQ(PixelsOf(plain, shank), 0);
  Cmd(command::kShowChecks)->trigger();
  EXPECT_TRUE(v3().checksShown());
  EXPECT_TRUE(Cmd(command::kShowChecks)->isChecked());
  EXPECT_NE(v3().picture().bytes, plain.bytes);
  EXPECT_GT(PixelsOf(v3().picture(), shank), 50);  // the legend's swatch
  Cmd(command::kShowChecks)->trigger();
  EXPECT_EQ(v3().picture().bytes, plain.bytes);
  // Only the realistic drawing shows them.
  Cmd(command::kConfirmQuick)->trigger();
  EXPECT_FALSE(Cmd(command::kShowChecks)->isEnabled());
}

TEST_F(View3DMarksTest, TheDeviationMapFollowsTheComparison) {
  Open(kWaitForInstructions);
  EXPECT_FALSE(Cmd(command::kShowDeviation)->isEnabled());  // nothing compared yet
  const std::string model = (folder.path() / "pocket.stl").string();
  ASSERT_TRUE(WriteWorkpieceStl(doc->data().workpiece, 40, model).ok);
  ASSERT_TRUE(frame->CompareWithModelFile(QString::fromStdString(model)));
  CDeviationWindow* window = frame->deviationWindow();
  ASSERT_NE(window, nullptr);
  QApplication::processEvents();
  ASSERT_TRUE(Cmd(command::kShowDeviation)->isEnabled());
  Cmd(command::kShowDeviation)->trigger();
  EXPECT_TRUE(v3().deviationShown());
  const DeviationMap& map = window->map();
  EXPECT_GT(PixelsOf(v3().picture(), Word(DeviationColour(map, 0.0f))), 50);
  const QPoint centre = SpotOf({doc->data().workpiece.matX / 2, doc->data().workpiece.matY / 2});
  const auto at = [&](QPoint p) {
    const uint8_t* px = v3().picture().PixelAt(p.x(), v3().picture().height - 1 - p.y());
    return ColorWord(px[2], px[1], px[0]);
  };
  const uint32_t onSize = at(centre);
  EXPECT_GT(onSize >> 8 & 0xff, std::max(onSize & 0xff, onSize >> 16 & 0xff)) << std::hex << onSize;  // green
  // The model raised by 0.5 mm gouges everything: the window's new map is drawn.
  window->SetOffset({0.0, 0.0, 0.5});
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  const uint32_t gouged = at(centre);
  EXPECT_GT(gouged & 0xff, std::max(gouged >> 8 & 0xff, gouged >> 16 & 0xff)) << std::hex << gouged;  // red
  // Closed, the window still compares after each run while the 3D view shows its map: back to
  // the uncut block from the plan view, the pocket's material is left (2 mm less the 0.5 mm the
  // model was raised).
  window->close();
  Cmd(command::kView3D)->trigger();
  Cmd(command::kRedoCutting)->trigger();
  QApplication::processEvents();
  EXPECT_NEAR(window->map().maxLeftMm, 1.5, 1e-4);
  Cmd(command::kView3D)->trigger();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  const QPoint floor = SpotOf({doc->data().workpiece.matX / 2, doc->data().workpiece.matY / 2});
  const uint32_t left = at(floor);
  EXPECT_GT(left >> 16 & 0xff, std::max(left & 0xff, left >> 8 & 0xff)) << std::hex << left;  // blue
  Cmd(command::kShowDeviation)->trigger();
  EXPECT_FALSE(v3().deviationShown());
}

TEST_F(View3DMarksTest, TwoPickedSurfacePointsAreMeasuredAndEscapeLeaves) {
  Open(kWaitForInstructions);
  const Workpiece& w = doc->data().workpiece;
  ASSERT_TRUE(Cmd(command::kMeasureMode)->isEnabled());
  QTest::keyClick(&v3(), Qt::Key_M);
  QApplication::processEvents();
  ASSERT_TRUE(v3().measuring());
  EXPECT_TRUE(Cmd(command::kMeasureMode)->isChecked());
  EXPECT_EQ(StatusText(), QStringLiteral("Measure: click the first point (Escape leaves)"));
  // On the uncut top near a corner, then the pocket's floor in the middle.
  const GridCell top{20, 20}, floor{w.matX / 2, w.matY / 2};
  const QImage before = v3().viewport()->grab().toImage();
  QTest::mouseClick(v3().viewport(), Qt::LeftButton, Qt::NoModifier, SpotOf(top));
  QTest::mouseClick(v3().viewport(), Qt::LeftButton, Qt::NoModifier, SpotOf(floor));
  const MeasureTool& tool = v3().measureTool();
  ASSERT_TRUE(tool.complete());
  EXPECT_LE(std::abs(tool.first()->x - top.x) + std::abs(tool.first()->y - top.y), 2);
  EXPECT_LE(std::abs(tool.second()->x - floor.x) + std::abs(tool.second()->y - floor.y), 2);
  const std::optional<Measurement> m = tool.Figures(SurfaceFrameOf(w, doc->data().profile));
  ASSERT_TRUE(m.has_value());
  EXPECT_NEAR(m->depth0Mm, 0.0, 1e-6);
  EXPECT_NEAR(m->depthDifferenceMm, 2.0, 1e-6);
  EXPECT_EQ(StatusText(), QString::fromStdString(FormatMeasurement(*m, false)));
  EXPECT_TRUE(Cmd(command::kSectionWindow)->isEnabled());
  // The line between the points is drawn over the picture.
  QApplication::processEvents();
  const QPoint middle = (SpotOf(*tool.first()) + SpotOf(*tool.second())) / 2;
  EXPECT_NE(v3().viewport()->grab().toImage().pixelColor(middle), before.pixelColor(middle));
  // A click off the block places nothing; a third click on it starts again.
  QTest::mouseClick(v3().viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  EXPECT_TRUE(tool.complete());
  QTest::mouseClick(v3().viewport(), Qt::LeftButton, Qt::NoModifier, SpotOf(top));
  EXPECT_FALSE(tool.complete());
  QTest::keyClick(&v3(), Qt::Key_Escape);
  EXPECT_FALSE(v3().measuring());
  EXPECT_FALSE(Cmd(command::kMeasureMode)->isChecked());
  EXPECT_FALSE(StatusText().startsWith(QStringLiteral("Measure")));
  // Points on a grid that is no more (a file opened meanwhile) are forgotten, never read.
  v3().ToggleMeasureMode();
  ASSERT_TRUE(v3().measuring());
  QTest::mouseClick(v3().viewport(), Qt::LeftButton, Qt::NoModifier, SpotOf(top));
  QTest::mouseClick(v3().viewport(), Qt::LeftButton, Qt::NoModifier, SpotOf(floor));
  ASSERT_TRUE(tool.complete());
  Workpiece small = doc->data().workpiece;
  small.matX = small.matY = 10;
  small.heights.assign(100, small.TopHeight());
  doc->EditData().workpiece = small;
  v3().viewport()->repaint();
  EXPECT_FALSE(tool.first().has_value());
  // Leaving the 3D view leaves its mode.
  Cmd(command::kView3D)->trigger();
  EXPECT_FALSE(v3().measuring());
}

}  // namespace
}  // namespace kelvora
