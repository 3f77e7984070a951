#include "app/progress_status_bar.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QProgressBar>
#include <QPushButton>

namespace kelvora {
namespace {

TEST(CaptionWidth, FollowsTheFontMeasureThatIsAvailable) {
  struct Case {
    int characters, averageWidth, fontHeight, measured, expected;
  } cases[] = {
      {10, 6, -20, 99, 60},  // a positive average width wins
      {10, 0, -13, 99, 65},  // character height: n * |h| / 2, truncated
      {10, 0, 120, 50, 60},  // cell height: measured * h / 100
      {10, 0, 0, 77, 77},    // nothing known: the measured width
      {0, 6, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CaptionWidth(c.characters, c.averageWidth, c.fontHeight, c.measured), c.expected)
        << c.characters << " " << c.averageWidth << " " << c.fontHeight << " " << c.measured;
  }
}

TEST(PlaceProgressControls, BarAfterTheCaptionAndStopAfterTheBar) {
  // Ten characters at an average width of 6.
  const ProgressPlacement p = PlaceProgressControls(CaptionWidth(10, 6, 0, 0), 0, 22);
  EXPECT_EQ(p.bar, QRect(68, 2, 128, 18));
  EXPECT_EQ(p.stop, QRect(204, 0, 60, 22));
}

class ProgressStatusBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bar.resize(640, 24);
    bar.show();
  }
  std::vector<bool> busy;
  CProgressStatusBar bar{[this](bool b) { busy.push_back(b); }};
};

TEST_F(ProgressStatusBarTest, StopClickIsConsumedByTheFirstCheck) {
  ASSERT_EQ(bar.BeginProgress("Cutting...", 0, 128, 1, 1), 1);
  ASSERT_NE(bar.stopButton(), nullptr);
  EXPECT_TRUE(bar.stopButton()->isVisible());
  EXPECT_EQ(bar.CheckStopRequest(), 0);
  bar.stopButton()->click();
  EXPECT_EQ(bar.CheckStopRequest(), 1);
  EXPECT_EQ(bar.CheckStopRequest(), 0);
  bar.EndProgress();
}

TEST_F(ProgressStatusBarTest, ShowsCaptionRangeAndPlacesControlsAfterIt) {
  ASSERT_EQ(bar.BeginProgress("Cutting...", 0, 75, 1, 1), 1);
  EXPECT_EQ(bar.paneText(), QStringLiteral("Cutting..."));
  QProgressBar* progress = bar.progressBar();
  ASSERT_NE(progress, nullptr);
  EXPECT_TRUE(progress->isVisible());
  EXPECT_EQ(progress->minimum(), 0);
  EXPECT_EQ(progress->maximum(), 75);
  EXPECT_EQ(progress->width(), 128);
  EXPECT_EQ(bar.stopButton()->width(), 60);
  const QFontMetrics metrics(bar.font());
  EXPECT_EQ(progress->x(), CaptionWidth(10, metrics.averageCharWidth(), 0, 0) + 8);
  EXPECT_EQ(bar.stopButton()->x(), progress->x() + 128 + 8);

  bar.showMessage(QStringLiteral("a menu's help text"));
  bar.StepProgress(40);
  EXPECT_EQ(progress->value(), 40);
  EXPECT_EQ(bar.paneText(), QStringLiteral("Cutting..."));
  bar.EndProgress();
}

TEST_F(ProgressStatusBarTest, WithoutStopTheButtonStaysHidden) {
  ASSERT_EQ(bar.BeginProgress("Rendering...", 0, 10, 1, 0), 1);
  ASSERT_NE(bar.stopButton(), nullptr);
  EXPECT_TRUE(bar.progressBar()->isVisible());
  EXPECT_FALSE(bar.stopButton()->isVisible());
  bar.EndProgress();
}

TEST_F(ProgressStatusBarTest, EndShowsReadyAndRemovesTheControls) {
  bar.BeginProgress("Cutting...", 0, 10, 1, 1);
  bar.EndProgress();
  EXPECT_EQ(bar.paneText(), QStringLiteral("Ready"));
  EXPECT_EQ(bar.progressBar(), nullptr);
  EXPECT_EQ(bar.stopButton(), nullptr);
  // Callers do not test BeginProgress: the other calls must be harmless without controls.
  bar.StepProgress(5);
  EXPECT_EQ(bar.CheckStopRequest(), 0);
  bar.EndProgress();
  EXPECT_EQ(bar.paneText(), QStringLiteral("Ready"));
}

TEST_F(ProgressStatusBarTest, ElapsedTimeAndBusySwitchesAreHandedOn) {
  bar.SetElapsedTime(61);
  EXPECT_EQ(bar.timeText(), QStringLiteral(" 0:02"));
  bar.SetElapsedTime(3600);
  EXPECT_EQ(bar.timeText(), QStringLiteral(" 1:00"));

  bar.SetBusy(true);
  bar.SetBusy(false);
  EXPECT_EQ(busy, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace kelvora
