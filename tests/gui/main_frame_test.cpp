#include "app/main_frame.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "../doc/document_test_support.h"
#include "app/command_ids.h"
#include "app/file_dialogs.h"
#include "app/progress_status_bar.h"
#include "dialogs/estimate_dialog.h"
#include "doc/bmp_export.h"
#include "doc/tool_path_loader.h"
#include "frame_fixture.h"
#include "session/cutting_session.h"
#include "sim/run_listener.h"
#include "view2d/kelvora_view.h"

namespace kelvora {
namespace {

TEST_F(FrameTest, OpeningAnExampleWaitsThenStartResumeCutsIt) {
  Create(kWaitForInstructions);
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(kExamples + "pocket.prn")));
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("pocket.prn - Kelvora <X:40.0, Y:30.0, Z:20.0> (1dot: 1/10mm)"));
  const std::vector<uint8_t> flat = view().simulationPicture().picture().bytes;
  const std::vector<float> uncut = Heights();
  ASSERT_FALSE(flat.empty());
  EXPECT_TRUE(Cmd(command::kStartResume)->isEnabled());
  EXPECT_FALSE(Cmd(command::kRedoCutting)->isEnabled());
  EXPECT_TRUE(Cmd(command::kEstimate)->isEnabled());

  Cmd(command::kStartResume)->trigger();
  EXPECT_TRUE(view().lastRun().commandSet.has_value());
  EXPECT_FALSE(view().lastRun().stopped);
  EXPECT_GT(view().lastRun().movesExecuted, 0);
  EXPECT_NE(Heights(), uncut);
  EXPECT_NE(view().simulationPicture().picture().bytes, flat);
  EXPECT_EQ(frame->progressStatusBar()->paneText(), QStringLiteral("Ready"));
  // A complete run leaves nothing to resume.
  EXPECT_FALSE(Cmd(command::kStartResume)->isEnabled());
  EXPECT_TRUE(Cmd(command::kRedoCutting)->isEnabled());
  EXPECT_TRUE(app.idle());
  EXPECT_TRUE(doc->IsModified());
}

TEST_F(FrameTest, RunStoppedFromTheStatusBarResumesToTheSameHeights) {
  Create();
  CProgressStatusBar& bar = *frame->progressStatusBar();
  int repaints = 0;
  bool idleDuringRun = true, openEnabledDuringRun = true, stopEnabledDuringRun = false, closedDuringRun = true;
  MoveListener moves(view().session(), [&] {
    if (++repaints != 40) return;
    idleDuringRun = app.idle();
    openEnabledDuringRun = Cmd(command::kOpen)->isEnabled();
    stopEnabledDuringRun = Cmd(command::kStopCutting)->isEnabled();
    closedDuringRun = frame->close();
    ASSERT_NE(bar.stopButton(), nullptr);
    bar.stopButton()->click();
  });
  // The default timing starts the run as soon as the file is open.
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(kExamples + "relief.prn")));
  ASSERT_TRUE(view().lastRun().stopped);
  EXPECT_FALSE(idleDuringRun);
  EXPECT_FALSE(openEnabledDuringRun);
  EXPECT_TRUE(stopEnabledDuringRun);
  EXPECT_FALSE(closedDuringRun);
  EXPECT_TRUE(frame->isVisible());
  EXPECT_TRUE(app.idle());
  EXPECT_GT(view().session().runState().resumeRemaining, 0);
  EXPECT_TRUE(Cmd(command::kStartResume)->isEnabled());
  EXPECT_TRUE(Cmd(command::kRedoCutting)->isEnabled());
  EXPECT_FALSE(Cmd(command::kStopCutting)->isEnabled());

  moves.Detach();
  Cmd(command::kStartResume)->trigger();
  ASSERT_FALSE(view().lastRun().stopped);
  EXPECT_EQ(view().session().runState().resumeRemaining, 0);
  const std::vector<float> resumed = Heights();
  const std::vector<uint8_t> resumedPicture = view().simulationPicture().picture().bytes;

  // Redo restores the block and, under the default timing, cuts it again without a stop.
  Cmd(command::kRedoCutting)->trigger();
  ASSERT_FALSE(view().lastRun().stopped);
  EXPECT_EQ(Heights(), resumed);
  EXPECT_EQ(view().simulationPicture().picture().bytes, resumedPicture);
}

TEST_F(FrameTest, StopsCuttingCommandEndsTheRunAtTheNextMove) {
  Create();
  int repaints = 0;
  MoveListener moves(view().session(), [&] {
    if (++repaints == 10) Cmd(command::kStopCutting)->trigger();
  });
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(kExamples + "relief.prn")));
  EXPECT_TRUE(view().lastRun().stopped);
  EXPECT_EQ(repaints, 10);
}

TEST_F(FrameTest, SettingsAreWrittenBackAtCloseButNotWhileBusy) {
  Create();
  Cmd(command::kColorSurface)->trigger();
  Cmd(command::kZSmoothing)->trigger();
  EXPECT_TRUE(Cmd(command::kColorSurface)->isChecked());
  EXPECT_TRUE(Cmd(command::kZSmoothing)->isChecked());

  app.SetIdle(false);
  EXPECT_FALSE(frame->close());
  EXPECT_FALSE(QSettings(ini, QSettings::IniFormat).contains(QStringLiteral("OPTION/SURFACE")));
  app.SetIdle(true);

  EXPECT_TRUE(frame->close());
  QSettings written(ini, QSettings::IniFormat);
  EXPECT_EQ(written.value(QStringLiteral("OPTION/SURFACE")).toInt(), 1);
  EXPECT_EQ(written.value(QStringLiteral("OPTION/ZSMOOTH")).toInt(), 1);
  EXPECT_EQ(written.value(QStringLiteral("OPTION/ANIME")).toInt(), 1);
  EXPECT_EQ(written.value(QStringLiteral("OPTION/BEGINCUT")).toInt(), kStartCuttingImmediately);
  EXPECT_EQ(written.value(QStringLiteral("OPTION/MATX")).toInt(), doc->data().workpiece.matX);
}

TEST_F(FrameTest, CloseOfAModifiedDocumentAsksFirst) {
  Create();
  doc->SetModified(true);
  prompts.saveAnswers = {SaveChangesAnswer::kCancel, SaveChangesAnswer::kNo};
  EXPECT_FALSE(frame->close());
  EXPECT_TRUE(frame->close());
  ASSERT_EQ(prompts.questions.size(), 2u);
  EXPECT_EQ(prompts.questions[0].rfind("Save changes to ", 0), 0u);
}

TEST_F(FrameTest, CtrlQExitsAndAsksAboutChangesFirst) {
  Create();
  doc->SetModified(true);
  prompts.saveAnswers = {SaveChangesAnswer::kNo};
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  QTest::keyClick(frame.get(), Qt::Key_Q, Qt::ControlModifier);
  ASSERT_EQ(prompts.questions.size(), 1u);
  EXPECT_EQ(prompts.questions[0].rfind("Save changes to ", 0), 0u);
  EXPECT_FALSE(frame->isVisible());
}

TEST_F(FrameTest, NcOpeningIsAcceptedAtStartUpAndARefusalCutsNothing) {
  const std::string nc = folder.Write("start.prn", "%\nG90\nG0 X1. Y1.\nG1 X2. Y1. Z-1.\nG1 X2. Y2. Z-1.\n");
  const std::string odd = folder.Write("odd.prn", "in;pa0,0;pd100,100;" + std::string(60, '\n'));
  // Still starting: the file named on the command line is accepted as from the menu.
  Create(kStartCuttingImmediately, false);
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(nc)));
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_EQ(doc->data().title, "start.prn");
  prompts.saveAnswers = {SaveChangesAnswer::kNo};
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(kExamples + "pocket.prn")));
  const int64_t moves = view().lastRun().movesExecuted;
  const std::vector<float> cut = Heights();
  ASSERT_GT(moves, 0);
  prompts.saveAnswers = {SaveChangesAnswer::kNo};

  EXPECT_FALSE(frame->OpenFileInDocument(QString::fromStdString(odd)));
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].rfind("Unexpected file format.\n", 0), 0u);
  // The hint names the switch in the window, not a key of the settings file.
  EXPECT_NE(prompts.messages[0].find("\"Accept Any Opening\" in the Cutting menu"), std::string::npos);
  EXPECT_EQ(prompts.messages[0].find("LENIENT"), std::string::npos);
  EXPECT_EQ(prompts.icons[0], MessageIcon::kExclamation);
  EXPECT_EQ(doc->data().title, kUntitled);
  // The previous tool path is not cut a second time.
  EXPECT_EQ(view().lastRun().movesExecuted, moves);
  EXPECT_EQ(Heights(), cut);

  // Once started the same file is refused the same way.
  app.SetStartupComplete();
  prompts.saveAnswers = {SaveChangesAnswer::kNo};
  EXPECT_FALSE(frame->OpenFileInDocument(QString::fromStdString(odd)));
  EXPECT_EQ(prompts.messages.size(), 2u);
}

TEST_F(FrameTest, DroppedFilesOpenInOrderAndAreRefusedWhileBusy) {
  Create(kWaitForInstructions);
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(kExamples + "engrave.prn")),
                QUrl::fromLocalFile(QString::fromStdString(kExamples + "pocket.prn"))});
  auto drop = [&] {
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame.get(), &enter);
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame.get(), &event);
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
  };
  app.SetIdle(false);
  drop();
  EXPECT_TRUE(doc->data().title.empty() || doc->data().title == kUntitled) << doc->data().title;
  app.SetIdle(true);
  drop();
  EXPECT_EQ(doc->data().title, "pocket.prn");
  EXPECT_EQ(doc->data().toolPathSize, 578);
}

TEST_F(FrameTest, DropsAreTakenAsCopiesSoThatTheSourceKeepsItsFile) {
  Create(kWaitForInstructions);
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(kExamples + "engrave.prn"))});
  // A file manager that proposes Move (Shift held, or its default between folders of one disk)
  // deletes the file when the drop answers Move.
  const struct {
    Qt::DropActions offered;
    bool accepted;
  } cases[] = {
      {Qt::CopyAction | Qt::MoveAction, true}, {Qt::CopyAction | Qt::LinkAction, true}, {Qt::MoveAction, false}};
  for (const auto& c : cases) {
    QDragEnterEvent enter(QPoint(10, 10), c.offered, &mime, Qt::LeftButton, Qt::NoModifier);
    if (c.offered & Qt::MoveAction) enter.setDropAction(Qt::MoveAction);
    enter.ignore();
    QApplication::sendEvent(frame.get(), &enter);
    EXPECT_EQ(enter.isAccepted(), c.accepted) << c.offered;
    if (c.accepted) {
      EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    }
    QDragMoveEvent move(QPoint(12, 12), c.offered, &mime, Qt::LeftButton, Qt::NoModifier);
    if (c.offered & Qt::MoveAction) move.setDropAction(Qt::MoveAction);
    move.ignore();
    QApplication::sendEvent(frame.get(), &move);
    EXPECT_EQ(move.isAccepted(), c.accepted) << c.offered;
    if (c.accepted) {
      EXPECT_EQ(move.dropAction(), Qt::CopyAction);
    }
    QDropEvent drop(QPointF(12, 12), c.offered, &mime, Qt::LeftButton, Qt::NoModifier);
    if (c.offered & Qt::MoveAction) drop.setDropAction(Qt::MoveAction);
    drop.ignore();
    QApplication::sendEvent(frame.get(), &drop);
    EXPECT_EQ(drop.isAccepted(), c.accepted) << c.offered;
    if (c.accepted) {
      EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    }
  }
}

TEST_F(FrameTest, EstimateShowsTheDialogForTheLoadedToolPath) {
  Create(kWaitForInstructions);
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(kExamples + "pocket.prn")));
  QString shownTime;
  QString title;
  QTimer::singleShot(0, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    title = modal->windowTitle();
    if (auto* label = modal->findChild<QLabel*>(QStringLiteral("cuttingTime"))) shownTime = label->text();
    modal->close();
  });
  Cmd(command::kEstimate)->trigger();
  EXPECT_EQ(title, QStringLiteral("Cutting Data Information"));
  EXPECT_FALSE(shownTime.isEmpty());
  // An estimate cuts nothing.
  EXPECT_FALSE(doc->IsModified());
  EXPECT_TRUE(Cmd(command::kStartResume)->isEnabled());
}

TEST_F(FrameTest, SavingTheConfigurationClearsModifiedOnlyWhenWritten) {
  Create();
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(kExamples + "engrave.prn")));
  ASSERT_TRUE(doc->IsModified());
  const std::string missingFolder = (folder.path() / "missing" / "cut.kvd").string();
  EXPECT_FALSE(frame->SaveConfigurationTo(QString::fromStdString(missingFolder)));
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.icons[0], MessageIcon::kExclamation);
  EXPECT_TRUE(doc->IsModified());

  const std::string target = (folder.path() / "cut.kvd").string();
  EXPECT_TRUE(frame->SaveConfigurationTo(QString::fromStdString(target)));
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(doc->data().title, "cut.kvd");

  // The configuration opens again with nothing left to resume.
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(target)));
  EXPECT_EQ(view().session().runState().resumeRemaining, 0);
  EXPECT_FALSE(Cmd(command::kStartResume)->isEnabled());
}

TEST_F(FrameTest, ScreensAndRotationsFollowTheOrientation) {
  Create();
  const Workpiece& w = doc->data().workpiece;
  EXPECT_TRUE(Cmd(command::kPlanView)->isChecked());
  EXPECT_FALSE(Cmd(command::kRotateClockwise)->isEnabled());
  EXPECT_FALSE(Cmd(command::kEstimate)->isEnabled());  // no tool path yet

  Cmd(command::kReliefView)->trigger();
  EXPECT_EQ(view().simulationPicture().orientation(), 3);
  EXPECT_TRUE(Cmd(command::kReliefView)->isChecked());
  EXPECT_TRUE(Cmd(command::kRotateClockwise)->isEnabled());
  EXPECT_EQ(view().simulationPicture().picture().width, w.matX + w.matY);
  Cmd(command::kRotateClockwise)->trigger();
  EXPECT_EQ(view().simulationPicture().orientation(), 0);
  Cmd(command::kRotateCounterclockwise)->trigger();
  EXPECT_EQ(view().simulationPicture().orientation(), 3);

  // A relief picture larger than the window is shown from the middle of its width and from
  // its top, where the top face is.
  frame->resize(420, 320);
  QApplication::processEvents();
  Cmd(command::kPlanView)->trigger();
  Cmd(command::kReliefView)->trigger();
  const QSize client = view().viewport()->size();
  const PixelBuffer& relief = view().simulationPicture().picture();
  ASSERT_GT(relief.width, client.width());
  ASSERT_GT(relief.height, client.height());
  EXPECT_EQ(view().ImageOrigin(), QPoint(-(relief.width - client.width()) / 2, 0));

  Cmd(command::kPlanView)->trigger();
  EXPECT_EQ(view().ImageOrigin(), QPoint(0, 0));
  EXPECT_EQ(view().simulationPicture().orientation(), 7);
  EXPECT_EQ(view().simulationPicture().picture().width, w.matX);
  EXPECT_FALSE(Cmd(command::kRotateCounterclockwise)->isEnabled());
}

TEST_F(FrameTest, PaintedPictureIsFlippedAndFramedOnAHatchedBackground) {
  Create();
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(kExamples + "relief.prn")));
  frame->resize(1000, 800);
  QApplication::processEvents();
  const PixelBuffer& picture = view().simulationPicture().picture();
  ASSERT_LT(picture.width, view().viewport()->width());
  ASSERT_LT(picture.height, view().viewport()->height());
  const QImage shot = view().viewport()->grab().toImage();
  // The outermost ring is the black frame; inside it image row y shows buffer row h - 1 - y.
  int mismatches = 0, mismatchesUnflipped = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const QColor shown = shot.pixelColor(x, y);
      if (x == 0 || y == 0 || x == picture.width - 1 || y == picture.height - 1) {
        mismatches += shown != QColor(Qt::black);
        continue;
      }
      const uint8_t* flipped = picture.PixelAt(x, picture.height - 1 - y);
      const uint8_t* unflipped = picture.PixelAt(x, y);
      mismatches += shown != QColor(flipped[2], flipped[1], flipped[0]);
      mismatchesUnflipped += shown != QColor(unflipped[2], unflipped[1], unflipped[0]);
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(mismatchesUnflipped, 0);  // the cut picture is not symmetric top to bottom
  // Outside the picture: the hatch's grey on the window colour, nothing else.
  const QColor window = view().palette().color(QPalette::Window);
  int grey = 0;
  for (int x = picture.width + 1; x < picture.width + 41; ++x) {
    const QColor outside = shot.pixelColor(x, 7);
    EXPECT_TRUE(outside == QColor(128, 128, 128) || outside == window) << x;
    grey += outside == QColor(128, 128, 128);
  }
  EXPECT_GT(grey, 0);
  EXPECT_LT(grey, 40);
}

TEST_F(FrameTest, ClipboardGetsTheUprightPictureAndItsBmpBytes) {
  Create();
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(kExamples + "pocket.prn")));
  Cmd(command::kExportClipboard)->trigger();
  const PixelBuffer& picture = view().simulationPicture().picture();
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  const QImage image = qvariant_cast<QImage>(mime->imageData());
  ASSERT_EQ(image.size(), QSize(picture.width, picture.height));
  for (const QPoint p : {QPoint(0, 0), QPoint(picture.width / 2, picture.height / 3)}) {
    const uint8_t* bgr = picture.PixelAt(p.x(), picture.height - 1 - p.y());
    EXPECT_EQ(image.pixelColor(p), QColor(bgr[2], bgr[1], bgr[0])) << p.x() << "," << p.y();
  }
  const std::vector<uint8_t> bmp = BmpFileBytes(picture);
  const QByteArray stored = mime->data(QStringLiteral("image/bmp"));
  EXPECT_EQ(std::vector<uint8_t>(stored.begin(), stored.end()), bmp);
}

TEST(FileFilters, PairsBecomeQtNameFilters) {
  EXPECT_EQ(QtNameFilters("Kelvora File (*.kvd)|*.kvd|Tool-path File (*.prn)|*.prn|All Files (*.*)|*.*||"),
            (QStringList{QStringLiteral("Kelvora File (*.kvd)"), QStringLiteral("Tool-path File (*.prn)"),
                         QStringLiteral("All Files (*)")}));
  EXPECT_EQ(QtNameFilters("Pictures|*.bmp;*.dib||"), QStringList{QStringLiteral("Pictures (*.bmp *.dib)")});
  EXPECT_TRUE(QtNameFilters("").isEmpty());
}

TEST(EstimateDialog, ShowsTheFormattedFields) {
  EstimateTexts texts{" 0:02", " 12.50 mm", " 0.00 mm", " 30.00 mm", " -1.00 mm", " 20.00 mm", " -4.00 mm", " 0.00 mm"};
  CEstimateDialog dialog(texts);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Cutting Data Information"));
  const struct {
    const char* name;
    const char* text;
  } fields[] = {{"cuttingTime", "0:02"}, {"distance", "12.50 mm"}, {"minY", "-1.00 mm"}, {"maxZ", "0.00 mm"}};
  for (const auto& f : fields) {
    auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(f.name));
    ASSERT_NE(label, nullptr) << f.name;
    EXPECT_EQ(label->text(), QString::fromLatin1(f.text)) << f.name;
  }
}

TEST(KelvoraApp, InchesForEveryMeasurementSystemButMetric) {
  EXPECT_FALSE(CKelvoraApp(QLocale::MetricSystem).useInch());
  EXPECT_TRUE(CKelvoraApp(QLocale::ImperialUSSystem).useInch());
  EXPECT_TRUE(CKelvoraApp(QLocale::ImperialUKSystem).useInch());
  CKelvoraApp app(QLocale::MetricSystem);
  EXPECT_TRUE(app.idle());
  EXPECT_FALSE(app.startupComplete());
}

}  // namespace
}  // namespace kelvora
