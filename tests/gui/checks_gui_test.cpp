// The checks before the machine in the window: the notice after a run, the Checks window and
// its double click, the Checks Setup dialog and the findings drawn over the plan view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <QTreeWidget>

#include "app/command_ids.h"
#include "app/progress_status_bar.h"
#include "dialogs/checks_setup_dialog.h"
#include "frame_fixture.h"
#include "render2d/check_overlay.h"
#include "session/checks_report.h"

namespace kelvora {
namespace {

TEST_F(FrameTest, TheChecksAreNamedListedRunToAndDrawn) {
  {
    // pocket.prn cuts 1 mm deep: flutes of 0.5 mm leave the shank in the material.
    QtSettingsStore settings(ini);
    settings.SetString("CHECKS", "FLUTE", "0.5");
  }
  Create(kStartCuttingImmediately);
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(kExamples + "pocket.prn")));
  const std::vector<CheckSummary> summaries = SummariseChecks(view().session());
  ASSERT_EQ(summaries.size(), 2u);  // shank, and rapid moves as ever
  const CheckSummary& shank = summaries[0];
  ASSERT_GT(shank.moves, 0);
  ASSERT_TRUE(shank.first.has_value());
  EXPECT_EQ(shank.first->line, 3);  // "Z400,360,-40;..." plunges 1 mm into the block
  EXPECT_EQ(frame->progressStatusBar()->paneText(),
            QStringLiteral("Shank hits material: %1 moves, first at line 3").arg(shank.moves));

  // The View menu has the checks' drawing and window after the other drawings.
  QList<QAction*> shown;
  for (QAction* menu : frame->menuBar()->actions()) {
    if (menu->text() == QStringLiteral("&View") && menu->menu() != nullptr) shown = menu->menu()->actions();
  }
  const qsizetype rapid = shown.indexOf(Cmd(command::kShowRapidCuts));
  ASSERT_GE(rapid, 0);
  EXPECT_EQ(shown.value(rapid + 1), Cmd(command::kShowChecks));
  EXPECT_EQ(shown.value(rapid + 2), Cmd(command::kChecksWindow));

  Cmd(command::kChecksWindow)->trigger();
  CChecksWindow* window = view().checksWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->summaryList()->topLevelItemCount(), 2);
  EXPECT_EQ(window->summaryList()->topLevelItem(0)->text(0), QStringLiteral("Shank"));
  const int listed = window->hitList()->topLevelItemCount();
  EXPECT_EQ(listed, shank.moves);

  // A double click on a hit runs the block from its start to that line and keeps the list.
  QTreeWidgetItem* last = window->hitList()->topLevelItem(listed - 1);
  const int line = last->text(1).toInt();
  ASSERT_GT(line, 3);
  emit window->hitList()->itemDoubleClicked(last, 1);
  EXPECT_TRUE(view().lastRun().stopped);
  ASSERT_TRUE(view().session().StopPlace().has_value());
  EXPECT_LT(view().session().StopPlace()->line, line);
  EXPECT_EQ(window->hitList()->topLevelItemCount(), listed);

  // The findings over the plan view: a shank cell takes the half of red.
  Cmd(command::kStartResume)->trigger();
  const PixelBuffer plain = view().ShownPicture();
  Cmd(command::kShowChecks)->trigger();
  EXPECT_TRUE(Cmd(command::kShowChecks)->isChecked());
  const PixelBuffer& drawn = view().ShownPicture();
  const std::vector<uint8_t>& cells = view().session().runChecks().cells();
  const Workpiece& w = doc->data().workpiece;
  int64_t marked = 0;
  for (int32_t y = 0; y < w.matY; ++y) {
    for (int32_t x = 0; x < w.matX; ++x) {
      if (cells[static_cast<size_t>(x) + static_cast<size_t>(y) * w.matX] == 0) continue;
      ++marked;
      EXPECT_EQ(drawn.PixelAt(x, y)[2], (plain.PixelAt(x, y)[2] + 255) / 2);
    }
  }
  EXPECT_GT(marked, 0);
}

TEST_F(FrameTest, ChecksSetupRefusesWhatDoesNotReadAndKeepsWhatDoes) {
  Create(kWaitForInstructions);
  CChecksSetupDialog dialog({}, frame.get());
  dialog.field(ChecksField::kHolder)->setText(QStringLiteral("20,20,30"));
  // No stick-out: refused with the field named, the dialog stays.
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(w)) box->accept();
    }
  });
  dialog.accept();
  EXPECT_EQ(dialog.result(), 0);
  dialog.field(ChecksField::kStickOut)->setText(QStringLiteral("25"));
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.setup().assembly.stickOut, 25.0f);
  EXPECT_EQ(dialog.texts().holder, "20,20,30");
}

}  // namespace
}  // namespace kelvora
