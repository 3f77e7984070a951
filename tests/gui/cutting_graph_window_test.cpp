#include "view2d/cutting_graph_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QScrollBar>

#include "frame_fixture.h"

namespace kelvora {
namespace {

using GraphWindowTest = testing::ShownFrame;

TEST_F(GraphWindowTest, WindowsOpenAtTheViewsRightEdgeOneBelowTheOther) {
  Create();
  actions().volumeGraph->trigger();
  CCuttingGraphWindow* volume = view().volumeGraph().window();
  ASSERT_NE(volume, nullptr);
  EXPECT_TRUE(volume->isVisible());
  EXPECT_EQ(volume->windowTitle(), QStringLiteral("Cutting volume"));
  EXPECT_TRUE(actions().volumeGraph->isChecked());
  const QRect client(view().mapToGlobal(QPoint(0, 0)), view().size());
  const QRect first = volume->frameGeometry();
  EXPECT_EQ(first.right(), client.right());
  EXPECT_EQ(first.top(), client.top());
  // As many samples as the chart is wide.
  EXPECT_EQ(static_cast<int>(view().volumeGraph().graph().samples().size()), volume->ChartSize().width());

  actions().bladeLengthGraph->trigger();
  CCuttingGraphWindow* length = view().bladeLengthGraph().window();
  ASSERT_NE(length, nullptr);
  EXPECT_EQ(length->windowTitle(), QStringLiteral("Used blade length"));
  EXPECT_EQ(length->frameGeometry().top(), first.bottom() + 1);
  EXPECT_EQ(length->frameGeometry().right(), client.right());

  actions().volumeGraph->trigger();
  EXPECT_EQ(view().volumeGraph().window(), nullptr);
  EXPECT_FALSE(view().volumeGraph().IsVisible());
  EXPECT_FALSE(actions().volumeGraph->isChecked());
  EXPECT_TRUE(actions().bladeLengthGraph->isChecked());
}

TEST_F(GraphWindowTest, AnAccountingRunFeedsTheShownGraphAndTheNextRunKeepsItsSamples) {
  Create();
  Open("pocket.prn");
  actions().bladeLengthGraph->trigger();
  const CuttingGraph& graph = view().bladeLengthGraph().graph();
  actions().startResume->trigger();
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
  actions().graphIntervals[1]->trigger();
  EXPECT_EQ(view().graphInterval(), 1);
  EXPECT_TRUE(actions().graphIntervals[1]->isChecked());
  EXPECT_FALSE(actions().graphIntervals[3]->isChecked());
  const std::vector<float> kept(graph.samples().begin(), graph.samples().begin() + firstRun);
  actions().redo->trigger();
  actions().startResume->trigger();
  EXPECT_EQ(window->intervalLabel()->text(), QStringLiteral("Update time\n(0.2 seconds)"));
  const int32_t secondRun = static_cast<int32_t>(view().lastRun().seconds / 0.2f);
  ASSERT_LT(firstRun + secondRun + 1, static_cast<int32_t>(graph.samples().size()));
  EXPECT_NEAR(graph.writePosition(), firstRun + secondRun, 1);
  EXPECT_EQ(std::vector<float>(graph.samples().begin(), graph.samples().begin() + firstRun), kept);
}

TEST_F(GraphWindowTest, TheWindowRefusesToCloseDuringARun) {
  Create();
  Open("pocket.prn");
  actions().volumeGraph->trigger();
  CCuttingGraphWindow* window = view().volumeGraph().window();
  bool closedDuringRun = true, asked = false;
  {
    testing::CallOnMove during(view().session(), [&] {
      if (asked) return;
      asked = true;
      closedDuringRun = window->close();
    });
    actions().startResume->trigger();
  }
  ASSERT_TRUE(asked);
  EXPECT_FALSE(closedDuringRun);
  ASSERT_TRUE(view().volumeGraph().IsVisible());
  EXPECT_GT(view().volumeGraph().graph().writePosition(), 0);
  EXPECT_TRUE(window->close());
  EXPECT_FALSE(view().volumeGraph().IsVisible());
  EXPECT_FALSE(actions().volumeGraph->isChecked());
  // Opened again, it starts empty.
  actions().volumeGraph->trigger();
  EXPECT_EQ(view().volumeGraph().graph().writePosition(), 0);
  for (float v : view().volumeGraph().graph().samples()) EXPECT_EQ(v, 0.0f);
}

TEST_F(GraphWindowTest, ScaleArrowsHalveAndDoubleTheFullScale) {
  Create();
  actions().bladeLengthGraph->trigger();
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
