// The Program pane: the tool path's lines with their numbers, the line of the last move cut
// highlighted after a step and a stop, a double click that runs to a line, and a file of a
// million lines that opens without turning every line into a widget.
#include "view2d/program_pane.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListView>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <fstream>

#include "app/command_ids.h"
#include "app/progress_status_bar.h"
#include "frame_fixture.h"

namespace kelvora {
namespace {

class ProgramPaneTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    Create(kWaitForInstructions);
    frame->resize(1000, 700);
    QApplication::processEvents();
  }
  CProgramPane& Pane() { return *frame->programPane(); }
  QString Row(int line) { return Pane().model().data(Pane().model().index(line - 1, 0), Qt::DisplayRole).toString(); }
};

TEST_F(ProgramPaneTest, FollowsTheRunAndRunsToADoubleClickedLine) {
  ASSERT_NE(frame->programPane(), nullptr);
  EXPECT_FALSE(Pane().isVisible());  // hidden until View > Program
  Pane().toggleViewAction()->trigger();
  QApplication::processEvents();
  ASSERT_TRUE(Pane().isVisible());
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(kExamples + "pocket.prn")));
  Pane().Follow();
  const int32_t lines = Pane().model().rowCount();
  EXPECT_GT(lines, 20);
  EXPECT_TRUE(Row(1).startsWith(QStringLiteral(" 1  "))) << Row(1).toStdString();
  EXPECT_EQ(Pane().model().currentLine(), 0);

  // Step Move: the step's line is highlighted.
  Cmd(command::kStepMove)->trigger();
  Pane().Follow();
  ASSERT_TRUE(view().session().StopPlace().has_value());
  EXPECT_EQ(Pane().model().currentLine(), view().session().StopPlace()->line);
  const QModelIndex current = Pane().model().index(Pane().model().currentLine() - 1, 0);
  EXPECT_TRUE(Pane().model().data(current, Qt::BackgroundRole).isValid());

  // A double click on line 6 runs on to just before it: the last command cut is on line 5.
  QListView* list = Pane().list();
  const QRect row = list->visualRect(Pane().model().index(5, 0));
  ASSERT_TRUE(row.isValid());
  // The item view takes a double click as the second press on the row the first pressed.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
  QApplication::processEvents();
  ASSERT_TRUE(view().session().StopPlace().has_value());
  EXPECT_EQ(view().session().StopPlace()->line, 5);
  EXPECT_EQ(Pane().model().currentLine(), 5);
  // The rest of the run.
  Cmd(command::kStartResume)->trigger();
  Pane().Follow();
  EXPECT_GE(Pane().model().currentLine(), lines - 2);
  // A line the run has passed: cut again from the start up to it.
  view().RunToLine(4);
  ASSERT_TRUE(view().session().StopPlace().has_value());
  EXPECT_EQ(view().session().StopPlace()->line, 3);
  Pane().Follow();
  EXPECT_EQ(Pane().model().currentLine(), 3);
}

TEST_F(ProgramPaneTest, AMillionLinesAreIndexedNotCopied) {
  const std::string path = (folder.path() / "long.nc").string();
  {
    std::ofstream file(path, std::ios::binary);
    file << "G21 G90\n";
    for (int i = 0; i < 1'000'000; ++i) file << "G1 X" << (i % 400) * 0.1 << " Y5 F600\n";
  }
  store->SetInt("OPTION", "BEGINCUT", kWaitForInstructions);
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(path)));
  Pane().toggleViewAction()->trigger();
  QApplication::processEvents();
  EXPECT_EQ(Pane().model().rowCount(), 1'000'001);
  EXPECT_EQ(Row(1'000'001), QStringLiteral("1000001  G1 X39.9 Y5 F600"));
  Pane().list()->scrollToBottom();
  QApplication::processEvents();
  EXPECT_EQ(Pane().list()->indexAt(QPoint(5, 5)).isValid(), true);
}

}  // namespace
}  // namespace kelvora

namespace kelvora {
namespace {

TEST_F(ProgramPaneTest, PlaybackAtMachineSpeedStopsAndShowsMachineTime) {
  QComboBox* speed = frame->playbackSpeed();
  ASSERT_NE(speed, nullptr);
  EXPECT_EQ(speed->currentText(), QStringLiteral("As fast as possible"));
  ASSERT_EQ(speed->count(), 7);
  EXPECT_EQ(speed->itemText(1), QStringLiteral("x1"));
  EXPECT_EQ(speed->itemText(6), QStringLiteral("x100"));
  if (view().animateCutting()) view().ToggleAnimate();
  speed->setCurrentIndex(1);  // x1: the pocket's 30 s would take 30 s
  EXPECT_DOUBLE_EQ(view().playbackSpeed(), 1.0);
  EXPECT_TRUE(view().animateCutting());  // pacing shows the moves
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(kExamples + "pocket.prn")));
  // Stop while the run waits between moves: it stops after a few of them.
  int movesSeen = 0;
  QStringList timesShown;
  MoveListener stopper(view().session(), [&] {
    timesShown << frame->progressStatusBar()->timeText();
    if (++movesSeen == 3) QTimer::singleShot(0, frame.get(), [this] { Cmd(command::kStopCutting)->trigger(); });
  });
  Cmd(command::kStartResume)->trigger();
  stopper.Detach();
  EXPECT_TRUE(view().lastRun().stopped);
  EXPECT_LT(view().lastRun().movesExecuted, 10);
  // During the paced run the elapsed-time pane counted the machine time to the second; at
  // the stop it shows the run's time as ever.
  EXPECT_GT(view().session().runState().resumeSeconds, 0.5f);
  EXPECT_TRUE(timesShown.contains(QStringLiteral(" 0:00:01"))) << timesShown.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(frame->progressStatusBar()->timeText(), QStringLiteral(" 0:01"));
  // As fast as possible again: Resume runs to the end at once.
  speed->setCurrentIndex(0);
  Cmd(command::kStartResume)->trigger();
  EXPECT_FALSE(view().lastRun().stopped);
  EXPECT_FALSE(view().session().CanStartResume());
}

}  // namespace
}  // namespace kelvora
