// The plan view's Measure mode and the section window, driven as a user drives them: M and
// two clicks, the figures in the status bar and over the picture, a third click, Escape; the
// section along the measured line, its pointer readout, and its redraw after a run.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <fstream>

#include "app/command_ids.h"
#include "app/progress_status_bar.h"
#include "export/stl_file.h"
#include "frame_fixture.h"
#include "render2d/deviation_overlay.h"
#include "render2d/deviation_picture.h"
#include "render2d/measure_readout.h"
#include "view2d/deviation_window.h"
#include "view2d/section_window.h"

namespace kelvora {
namespace {

class MeasureGuiTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    Create(kWaitForInstructions);
    frame->resize(900, 700);
    QApplication::processEvents();
  }
  QWidget* Viewport() { return view().viewport(); }
  QPoint At(int x, int y) { return view().ImageOrigin() + QPoint(x, y); }
  void Click(int x, int y) { QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, At(x, y)); }
  void Move(int x, int y) {
    const QPointF point = At(x, y);
    QMouseEvent event(QEvent::MouseMove, point, Viewport()->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(Viewport(), &event);
    QApplication::processEvents();
  }
  QString StatusText() { return frame->progressStatusBar()->currentMessage(); }
};

TEST_F(MeasureGuiTest, TwoClicksMeasureAndEscapeLeaves) {
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(kExamples + "pocket.prn")));
  Cmd(command::kStartResume)->trigger();
  const Workpiece& w = doc->data().workpiece;
  EXPECT_FALSE(Cmd(command::kSectionWindow)->isEnabled());
  QTest::keyClick(frame.get(), Qt::Key_M);
  QApplication::processEvents();
  ASSERT_TRUE(view().measuring());
  EXPECT_TRUE(Cmd(command::kMeasureMode)->isChecked());
  EXPECT_EQ(StatusText(), QStringLiteral("Measure: click the first point (Escape leaves)"));

  const QImage before = Viewport()->grab().toImage();
  // Image (20, matY - 21) is cell (20, 20), on the uncut top; (200, 150) lies in the pocket.
  Click(20, w.matY - 21);
  EXPECT_FALSE(view().probing());  // the click measures; it starts no probe
  Move(200, 150);
  EXPECT_FALSE(view().measureTool().complete());
  Click(200, 150);
  ASSERT_TRUE(view().measureTool().complete());
  const std::optional<Measurement> m = view().measureTool().Figures(view().Frame());
  ASSERT_TRUE(m.has_value());
  EXPECT_NEAR(m->dxMm, 18.0, 1e-9);
  EXPECT_NEAR(m->depth0Mm, 0.0, 1e-6);
  EXPECT_NEAR(m->depthDifferenceMm, 2.0, 1e-6);
  EXPECT_EQ(StatusText(), QString::fromStdString(FormatMeasurement(*m, false)));
  EXPECT_TRUE(Cmd(command::kSectionWindow)->isEnabled());
  // The line is drawn over the picture, half way between the points.
  QApplication::processEvents();
  const QImage measured = Viewport()->grab().toImage();
  const QPoint middle = At(110, (w.matY - 21 + 150) / 2);
  EXPECT_NE(measured.pixelColor(middle), before.pixelColor(middle));

  // The section along the line: the window, its readout, and its redraw after a run.
  Cmd(command::kSectionWindow)->trigger();
  CSectionWindow* section = frame->sectionWindow();
  ASSERT_NE(section, nullptr);
  ASSERT_TRUE(section->profile().ok);
  EXPECT_GT(section->profile().samples.size(), 180u);
  EXPECT_NEAR(section->profile().samples.back().depthMm, 2.0, 1e-6);
  QMouseEvent hover(QEvent::MouseMove, QPointF(section->width() - 30, 40),
                    section->mapToGlobal(QPointF(section->width() - 30, 40)), Qt::NoButton, Qt::NoButton,
                    Qt::NoModifier);
  QApplication::sendEvent(section, &hover);
  EXPECT_TRUE(section->pointerText().endsWith(QStringLiteral("depth 2.0000 mm, height 18.0000 mm")))
      << section->pointerText().toStdString();
  Cmd(command::kRedoCutting)->trigger();  // back to the uncut block
  QApplication::processEvents();
  EXPECT_NEAR(section->profile().samples.back().depthMm, 0.0, 1e-6);

  // A third click starts again; Escape leaves and the status bar forgets the figures.
  Click(30, 30);
  EXPECT_FALSE(view().measureTool().complete());
  QTest::keyClick(&view(), Qt::Key_Escape);
  EXPECT_FALSE(view().measuring());
  EXPECT_FALSE(Cmd(command::kMeasureMode)->isChecked());
  EXPECT_FALSE(StatusText().startsWith(QStringLiteral("Measure")));
  // Without the mode a click probes as before.
  Click(30, 30);
  EXPECT_TRUE(view().probing());
  QTest::mouseClick(Viewport(), Qt::RightButton, Qt::NoModifier, At(30, 30));

  // Only the plan view measures.
  Cmd(command::kReliefView)->trigger();
  EXPECT_FALSE(Cmd(command::kMeasureMode)->isEnabled());
  view().ToggleMeasureMode();
  EXPECT_FALSE(view().measuring());
}

TEST_F(MeasureGuiTest, TheDeviationFromTheCutsOwnModelAfterEachRun) {
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(kExamples + "pocket.prn")));
  Cmd(command::kStartResume)->trigger();
  const std::string model = (folder.path() / "pocket.stl").string();
  ASSERT_TRUE(WriteWorkpieceStl(doc->data().workpiece, 40, model).ok);

  // A file that is no model is named in a message; nothing opens.
  const std::string bad = (folder.path() / "bad.stl").string();
  std::ofstream(bad) << "no model";
  EXPECT_FALSE(frame->CompareWithModelFile(QString::fromStdString(bad)));
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_NE(prompts.messages[0].find("bad.stl: not an STL file"), std::string::npos);
  EXPECT_EQ(frame->deviationWindow(), nullptr);

  prompts.fileAnswers.push_back(model);
  Cmd(command::kCompareModel)->trigger();
  CDeviationWindow* window = frame->deviationWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_LT(window->map().maxGougeMm, 1e-4);
  EXPECT_LT(window->map().maxLeftMm, 1e-4);
  EXPECT_TRUE(window->summary().startsWith(QStringLiteral("Largest gouge 0.0000 mm; most left 0.0000 mm")))
      << window->summary().toStdString();
  // Back to the uncut block: the pocket's material is left, 2 mm deep.
  Cmd(command::kRedoCutting)->trigger();
  QApplication::processEvents();
  EXPECT_NEAR(window->map().maxLeftMm, 2.0, 1e-4);
  // The model raised by 0.5 mm: the block's top is gouged that much.
  window->SetOffset({0.0, 0.0, 0.5});
  EXPECT_NEAR(window->map().maxGougeMm, 0.5, 1e-4);
  EXPECT_TRUE(window->summary().contains(QStringLiteral(" at x "))) << window->summary().toStdString();
  QApplication::processEvents();
  const QImage shown = window->grab().toImage();
  EXPECT_FALSE(shown.isNull());
}

TEST_F(MeasureGuiTest, TheDeviationMapOverThePlanViewNamesAndRunsToTheDeepestGougesLine) {
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(kExamples + "pocket.prn")));
  Cmd(command::kStartResume)->trigger();
  const std::string model = (folder.path() / "pocket.stl").string();
  ASSERT_TRUE(WriteWorkpieceStl(doc->data().workpiece, 40, model).ok);
  EXPECT_FALSE(Cmd(command::kShowDeviation)->isEnabled());  // no model yet
  ASSERT_TRUE(frame->CompareWithModelFile(QString::fromStdString(model)));
  CDeviationWindow* window = frame->deviationWindow();
  ASSERT_NE(window, nullptr);
  // The model 1 mm to the right: the pocket's left wall gouges the part 2 mm deep. The block
  // was cut before the model asked for the lines.
  window->SetOffset({1.0, 0.0, 0.0});
  EXPECT_NEAR(window->map().maxGougeMm, 2.0, 1e-4);
  EXPECT_TRUE(window->summary().contains(QStringLiteral("cut before lines were recorded")))
      << window->summary().toStdString();
  EXPECT_FALSE(window->runToLineButton()->isEnabled());
  // Cut again from the uncut block: the run names the line, as kelvora-cli compare does.
  Cmd(command::kRedoCutting)->trigger();
  Cmd(command::kStartResume)->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(window->summary().contains(QStringLiteral(" mm, cut last by line 21;")))
      << window->summary().toStdString();
  EXPECT_EQ(window->worstGougeLine(), 21);
  EXPECT_TRUE(window->runToLineButton()->isEnabled());
  EXPECT_EQ(window->runToLineButton()->text(), QStringLiteral("Run to Line 21"));

  // The map over the plan view, from the menu: every cell in its colour, the deepest gouge
  // ringed; the window's switch follows.
  ASSERT_TRUE(Cmd(command::kShowDeviation)->isEnabled());
  Cmd(command::kShowDeviation)->trigger();
  EXPECT_TRUE(view().deviationShown());
  EXPECT_TRUE(Cmd(command::kShowDeviation)->isChecked());
  EXPECT_TRUE(window->planViewSwitch()->isChecked());
  const DeviationMap& map = window->map();
  ASSERT_TRUE(map.worstGougeX.has_value());
  const int32_t x = *map.worstGougeX, y = *map.worstGougeY;
  auto pixel = [&](int32_t px, int32_t py) {
    const uint8_t* p = view().ShownPicture().PixelAt(px, py);
    return std::array<int, 3>{p[2], p[1], p[0]};
  };
  const Rgb worst = DeviationColour(map, map.Deviation(x, y));
  EXPECT_EQ(pixel(x, y), (std::array<int, 3>{worst.red, worst.green, worst.blue}));
  EXPECT_EQ(pixel(x, y), (std::array<int, 3>{170, 0, 0}));  // the legend's deepest red
  EXPECT_EQ(pixel(x, y + kWorstGougeRingOuter), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(pixel(20, 20), (std::array<int, 3>{40, 170, 60}));  // the uncut top is on size
  // The window's switch takes it off and on again.
  window->planViewSwitch()->setChecked(false);
  EXPECT_FALSE(view().deviationShown());
  EXPECT_FALSE(Cmd(command::kShowDeviation)->isChecked());
  window->planViewSwitch()->setChecked(true);
  EXPECT_TRUE(view().deviationShown());

  // The button runs from the uncut block to just before line 21; the map is compared anew, and
  // the cell line 21 gouged is not gouged as deep yet.
  const float gouged = map.Deviation(x, y);
  window->runToLineButton()->click();
  QApplication::processEvents();
  const std::optional<FilePlace> stop = view().session().StopPlace();
  ASSERT_TRUE(stop.has_value());
  EXPECT_EQ(stop->line, 20);
  EXPECT_GT(window->map().Deviation(x, y), gouged + 0.5f);
  EXPECT_TRUE(view().deviationShown());
}

}  // namespace
}  // namespace kelvora
