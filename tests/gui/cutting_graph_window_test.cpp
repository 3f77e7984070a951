#include "view2d/cutting_graph_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QScrollBar>

#include "shown_frame_fixture.h"

namespace kelvora {
namespace {

using GraphWindowTest = testing::ShownFrame;

TEST_F(GraphWindowTest, WindowsOpenAtTheViewsRightEdgeOneBelowTheOther) {
  Create();
  Cmd(command::kCuttingVolume)->trigger();
  CCuttingGraphWindow* volume = view().volumeGraph().window();
  ASSERT_NE(volume, nullptr);
  EXPECT_TRUE(volume->isVisible());
  EXPECT_EQ(volume->windowTitle(), QStringLiteral("Cutting volume"));
  EXPECT_TRUE(Cmd(command::kCuttingVolume)->isChecked());
  const QRect client(view().mapToGlobal(QPoint(0, 0)), view().size());
  const QRect first = volume->frameGeometry();
  EXPECT_EQ(first.right(), client.right());
  EXPECT_EQ(first.top(), client.top());
  // As many samples as the chart is wide.
  EXPECT_EQ(static_cast<int>(view().volumeGraph().graph().samples().size()), volume->ChartSize().width());

  Cmd(command::kBladeLength)->trigger();
  CCuttingGraphWindow* length = view().bladeLengthGraph().window();
  ASSERT_NE(length, nullptr);
  EXPECT_EQ(length->windowTitle(), QStringLiteral("Used blade length"));
  EXPECT_EQ(length->frameGeometry().top(), first.bottom() + 1);
  EXPECT_EQ(length->frameGeometry().right(), client.right());
  // Frames, not client areas: the second title bar covers nothing of the first window, and the
  // first title bar lies inside the view, not over the toolbar.
  EXPECT_FALSE(length->frameGeometry().intersects(volume->frameGeometry()));
  EXPECT_GT(volume->geometry().top(), volume->frameGeometry().top());

  Cmd(command::kCuttingVolume)->trigger();
  EXPECT_EQ(view().volumeGraph().window(), nullptr);
  EXPECT_FALSE(view().volumeGraph().IsVisible());
  EXPECT_FALSE(Cmd(command::kCuttingVolume)->isChecked());
  EXPECT_TRUE(Cmd(command::kBladeLength)->isChecked());
}

TEST_F(GraphWindowTest, AnAccountingRunFeedsTheShownGraphAndTheNextRunKeepsItsSamples) {
  Create();
  Open("pocket.prn");
  Cmd(command::kBladeLength)->trigger();
  const CuttingGraph& graph = view().bladeLengthGraph().graph();
  Cmd(command::kStartResume)->trigger();
  ASSERT_TRUE(view().lastRun().commandSet.has_value());
  // About 30 seconds at one sample per second; the volume graph is not shown and gets nothing.
  const int32_t firstRun = graph.writePosition();
  EXPECT_NEAR(firstRun, static_cast<int32_t>(view().lastRun().seconds), 1);
  EXPECT_FALSE(view().volumeGraph().IsVisible());
  EXPECT_EQ(graph.maximumText(), "MAX:3.000(mm)");  // the 3 mm tool
  CCuttingGraphWindow* window = view().bladeLengthGraph().window();
  EXPECT_EQ(window->intervalLabel()->text(), QStringLiteral("Update time\n(1.0 seconds)"));
  EXPECT_EQ(window->maximumLabel()->text(), QStringLiteral("MAX:3.000(mm)"));
  EXPECT_GT(graph.runningMaximum(), 0.0f);

  // Two samples a second in the next run, after the samples of the first.
  Cmd(command::kInterval0 + 1)->trigger();
  EXPECT_EQ(view().graphInterval(), 1);
  EXPECT_TRUE(Cmd(command::kInterval0 + 1)->isChecked());
  EXPECT_FALSE(Cmd(command::kInterval0 + 3)->isChecked());
  const std::vector<float> kept(graph.samples().begin(), graph.samples().begin() + firstRun);
  Cmd(command::kRedoCutting)->trigger();
  Cmd(command::kStartResume)->trigger();
  EXPECT_EQ(window->intervalLabel()->text(), QStringLiteral("Update time\n(0.2 seconds)"));
  const int32_t secondRun = static_cast<int32_t>(view().lastRun().seconds / 0.2f);
  ASSERT_LT(firstRun + secondRun + 1, static_cast<int32_t>(graph.samples().size()));
  EXPECT_NEAR(graph.writePosition(), firstRun + secondRun, 1);
  EXPECT_EQ(std::vector<float>(graph.samples().begin(), graph.samples().begin() + firstRun), kept);
}

TEST_F(GraphWindowTest, TheWindowRefusesToCloseDuringARun) {
  Create();
  Open("pocket.prn");
  Cmd(command::kCuttingVolume)->trigger();
  CCuttingGraphWindow* window = view().volumeGraph().window();
  bool closedDuringRun = true, asked = false;
  {
    testing::CallOnMove during(view().session(), [&] {
      if (asked) return;
      asked = true;
      closedDuringRun = window->close();
    });
    Cmd(command::kStartResume)->trigger();
  }
  ASSERT_TRUE(asked);
  EXPECT_FALSE(closedDuringRun);
  ASSERT_TRUE(view().volumeGraph().IsVisible());
  EXPECT_GT(view().volumeGraph().graph().writePosition(), 0);
  EXPECT_TRUE(window->close());
  EXPECT_FALSE(view().volumeGraph().IsVisible());
  EXPECT_FALSE(Cmd(command::kCuttingVolume)->isChecked());
  // Opened again, it starts empty.
  Cmd(command::kCuttingVolume)->trigger();
  EXPECT_EQ(view().volumeGraph().graph().writePosition(), 0);
  for (float v : view().volumeGraph().graph().samples()) EXPECT_EQ(v, 0.0f);
}

TEST_F(GraphWindowTest, ScaleArrowsHalveAndDoubleTheFullScale) {
  Create();
  Cmd(command::kBladeLength)->trigger();
  CCuttingGraph& graph = view().bladeLengthGraph();
  graph.SetScale(3.0f);
  QScrollBar* arrows = graph.window()->scaleArrows();
  const int middle = arrows->value();
  for (int i = 0; i < 2; ++i) arrows->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(graph.window()->maximumLabel()->text(), QStringLiteral("MAX:0.750(mm)"));
  for (int i = 0; i < 3; ++i) arrows->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(graph.window()->maximumLabel()->text(), QStringLiteral("MAX:6.000(mm)"));
  EXPECT_EQ(arrows->value(), middle);
}

}  // namespace
}  // namespace kelvora
