// The main frame as a shell: opening through the Open command and the recent list, saving and
// reopening, the placement kept between runs, the reminder, the hand-over of a file while a
// dialog is open or a run is busy, the splash and the About box.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QStatusTipEvent>
#include <QTest>
#include <QToolBar>
#include <filesystem>
#include <map>

#include "app/about_dialog.h"
#include "app/command_ids.h"
#include "app/file_dialogs.h"
#include "app/progress_status_bar.h"
#include "app/splash_window.h"
#include "doc/bmp_export.h"
#include "doc/settings_keys.h"
#include "doc/shell/hand_over.h"
#include "frame_fixture.h"

namespace kelvora {
namespace {

// Runs `step` on the next modal dialog that opens.
void OnNextModal(std::function<void(QWidget*)> step) {
  QTimer::singleShot(0, [step] {
    QWidget* modal = nullptr;
    WaitUntil([&] { return (modal = QApplication::activeModalWidget()) != nullptr; });
    step(modal);
  });
}

TEST_F(FrameTest, OpenCommandRecentListAndSaveAndReopen) {
  Create(kWaitForInstructions);
  const QString pocket = QString::fromStdString(kExamples + "pocket.prn");
  prompts.fileAnswers = {pocket.toStdString()};
  Cmd(command::kOpen)->trigger();
  ASSERT_EQ(prompts.fileRequests.size(), 1u);
  EXPECT_EQ(prompts.fileRequests[0].title, "Open");
  EXPECT_EQ(prompts.fileRequests[0].defaultExtension, "kvd");
  EXPECT_EQ(doc->data().title, "pocket.prn");
  EXPECT_EQ(ReadText(*store, settings::kDocumentFolder), FolderOfPath(pocket.toStdString()));
  ASSERT_EQ(frame->recentFiles().paths().size(), 1u);
  EXPECT_EQ(frame->recentFiles().paths()[0], QFileInfo(pocket).absoluteFilePath().toStdString());

  Cmd(command::kStartResume)->trigger();
  const std::vector<float> cut = Heights();
  const std::string saved = (folder.path() / "pocket.kvd").string();
  ASSERT_TRUE(frame->SaveConfigurationTo(QString::fromStdString(saved)));
  EXPECT_EQ(frame->recentFiles().paths()[0], saved);

  // Another file, then the configuration again from the recent list: the cut block is back.
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(kExamples + "engrave.prn")));
  ASSERT_EQ(frame->recentFiles().paths().size(), 3u);
  EXPECT_EQ(frame->command(command::kRecentFile1 + 1)->text(), QStringLiteral("&2 ") + QString::fromStdString(saved));
  frame->command(command::kRecentFile1 + 1)->trigger();
  EXPECT_EQ(doc->data().title, "pocket.kvd");
  EXPECT_EQ(Heights(), cut);
  EXPECT_FALSE(Cmd(command::kStartResume)->isEnabled());

  // A recent file that has gone is reported and leaves the list.
  std::filesystem::remove(saved);
  prompts.saveAnswers = {SaveChangesAnswer::kNo};
  frame->command(command::kRecentFile1)->trigger();
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_NE(prompts.messages[0].find("was not found"), std::string::npos);
  EXPECT_EQ(frame->recentFiles().paths().size(), 2u);
}

TEST_F(FrameTest, FileDialogsAreRegisteredWithTheFrameWhileOpen) {
  Create();
  const QString pocket = QString::fromStdString(kExamples + "pocket.prn");
  int registered = -1;
  OnNextModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    registered = frame->dialogCount();
    dialog->selectFile(pocket);
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
  });
  const std::optional<QString> chosen =
      ChooseFileToOpen(frame.get(), {QStringLiteral("Open"), "All Files (*.*)|*.*||", QStringLiteral("kvd"), {}, {}});
  EXPECT_EQ(registered, 1);
  EXPECT_EQ(frame->dialogCount(), 0);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(QFileInfo(*chosen).canonicalFilePath(), QFileInfo(pocket).canonicalFilePath());
}

TEST_F(FrameTest, ARefusedFileLeavesAnUntitledDocumentWithNothingToCut) {
  Create();
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(kExamples + "pocket.prn")));
  const std::vector<float> cut = Heights();
  prompts.saveAnswers = {SaveChangesAnswer::kNo};
  const std::string refused = folder.Write("plain.txt", "hello, not a tool path\n");
  EXPECT_FALSE(frame->OpenFileInDocument(QString::fromStdString(refused)));
  EXPECT_EQ(doc->data().title, kUntitled);
  EXPECT_TRUE(frame->windowTitle().startsWith(QStringLiteral("Untitled - Kelvora <")));
  EXPECT_EQ(Heights(), cut);  // the picture still shows this block
  EXPECT_FALSE(Cmd(command::kStartResume)->isEnabled());
  EXPECT_FALSE(Cmd(command::kRedoCutting)->isEnabled());
  EXPECT_FALSE(Cmd(command::kEstimate)->isEnabled());

  // With the switch the message names, the same file is taken (it has no command set, so
  // nothing is cut).
  Cmd(command::kAcceptAnyOpening)->trigger();
  EXPECT_TRUE(Cmd(command::kAcceptAnyOpening)->isChecked());
  EXPECT_EQ(ReadSetting(*store, settings::kLenient), 1);
}

TEST_F(FrameTest, PlacementIsWrittenAtCloseAndReadAtStart) {
  Create();
  frame->setGeometry(40, 50, 700, 500);
  QApplication::processEvents();
  const QRect placed = frame->geometry();
  ASSERT_TRUE(frame->close());
  QSettings written(ini, QSettings::IniFormat);
  EXPECT_EQ(written.value(QStringLiteral("WINDOW/LEFT")).toInt(), placed.left());
  EXPECT_EQ(written.value(QStringLiteral("WINDOW/TOP")).toInt(), placed.top());
  EXPECT_EQ(written.value(QStringLiteral("WINDOW/RIGHT")).toInt(), placed.left() + placed.width());
  EXPECT_EQ(written.value(QStringLiteral("WINDOW/BOTTOM")).toInt(), placed.top() + placed.height());
  EXPECT_EQ(written.value(QStringLiteral("WINDOW/MAXMIZE")).toInt(), kShowNormal);

  frame.reset();
  FrameOptions options;
  options.workArea = IntRect{0, 0, 1024, 768};
  Create(kStartCuttingImmediately, true, options);
  EXPECT_EQ(frame->geometry(), placed);
  EXPECT_FALSE(frame->placement().maximized);

  // Maximised at close: maximised at the next start, with the normal rectangle kept.
  store->SetInt("WINDOW", "MAXMIZE", kShowMaximized);
  store->Sync();
  frame.reset();
  Create(kStartCuttingImmediately, true, options);
  EXPECT_TRUE(frame->placement().maximized);
  EXPECT_EQ(frame->placement().normal,
            (IntRect{placed.left(), placed.top(), placed.left() + placed.width(), placed.top() + placed.height()}));
}

TEST_F(FrameTest, DefaultPlacementOnAFreshStore) {
  FrameOptions options;
  options.workArea = IntRect{0, 0, 1024, 768};
  Create(kStartCuttingImmediately, true, options);
  EXPECT_EQ(frame->placement().normal, (IntRect{16, 16, 832, 632}));
  EXPECT_EQ(frame->geometry(), QRect(16, 16, 816, 616));
}

TEST_F(FrameTest, ReminderBlinksUntilCuttingStarts) {
  Create(kWaitForInstructions);
  EXPECT_FALSE(frame->blinking());
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(kExamples + "pocket.prn")));
  EXPECT_TRUE(frame->blinking());
  Cmd(command::kStartResume)->trigger();
  EXPECT_FALSE(frame->blinking());
  // Redo under "Wait for Instructions" restores the block and reminds again.
  Cmd(command::kRedoCutting)->trigger();
  EXPECT_TRUE(frame->blinking());
  EXPECT_FALSE(Cmd(command::kRedoCutting)->isEnabled());
  // Under "Start Cutting Immediately" the next file is cut at once, and nothing blinks.
  Cmd(command::kTimingStartImmediately)->trigger();
  EXPECT_EQ(view().cuttingStartTiming(), kStartCuttingImmediately);
  prompts.saveAnswers = {SaveChangesAnswer::kNo};
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(kExamples + "engrave.prn")));
  EXPECT_FALSE(frame->blinking());
  EXPECT_EQ(view().session().runState().resumeRemaining, 0);
}

TEST_F(FrameTest, HandedOverFileClosesTheOpenDialogFirst) {
  Create(kWaitForInstructions);
  const std::string path = kExamples + "engrave.prn";
  bool aboutClosed = false;
  OnNextModal([&](QWidget* modal) {
    EXPECT_EQ(frame->dialogCount(), 1);
    // A further start leaves the path and wakes this instance.
    OfferPathToRunningInstance(*store, path);
    frame->OpenPendingRequested();
    aboutClosed = WaitUntil([&] { return !modal->isVisible(); });
  });
  frame->ShowAbout();
  EXPECT_TRUE(aboutClosed);
  ASSERT_TRUE(WaitUntil([&] { return doc->data().title == "engrave.prn"; }));
  EXPECT_EQ(store->GetString("COMMON", "FILEPATH", "x"), "");
  EXPECT_TRUE(app.pendingPath().empty());
}

TEST_F(FrameTest, AHandOverDuringTheSaveQuestionOfAnotherWaitsItsTurn) {
  Create(kWaitForInstructions);
  doc->SetModified(true);
  const std::string titleBefore = doc->data().title;
  std::string titleWhileAsking;
  prompts.whileAskingToSave = [&] {
    // The second file arrives while the first one's open asks about the changes.
    frame->OnPathHandedOver(kExamples + "pocket.prn");
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    titleWhileAsking = doc->data().title;
  };
  prompts.saveAnswers = {SaveChangesAnswer::kNo, SaveChangesAnswer::kNo};
  frame->OnPathHandedOver(kExamples + "engrave.prn");
  // The first is opened once it has its answer, then the second in its turn; neither is
  // dropped.
  ASSERT_TRUE(WaitUntil([&] { return doc->data().title == "pocket.prn"; }));
  EXPECT_EQ(titleWhileAsking, titleBefore);
  const std::vector<std::string> opened = frame->recentFiles().paths();
  ASSERT_GE(opened.size(), 2u);
  EXPECT_EQ(opened[0], kExamples + "pocket.prn");
  EXPECT_EQ(opened[1], kExamples + "engrave.prn");
  EXPECT_TRUE(app.pendingPath().empty());
}

TEST_F(FrameTest, HandedOverFileWaitsForTheRunToEnd) {
  Create();
  std::string titleDuringRun;
  int repaints = 0;
  MoveListener moves(view().session(), [&] {
    if (++repaints != 20) return;
    OfferPathToRunningInstance(*store, kExamples + "engrave.prn");
    frame->OpenPendingRequested();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    titleDuringRun = doc->data().title;
  });
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(kExamples + "relief.prn")));
  EXPECT_EQ(titleDuringRun, "relief.prn");
  EXPECT_FALSE(view().lastRun().stopped);
  moves.Detach();
  prompts.saveAnswers = {SaveChangesAnswer::kNo};
  ASSERT_TRUE(WaitUntil([&] { return doc->data().title == "engrave.prn"; }));
  EXPECT_EQ(store->GetString("COMMON", "FILEPATH", "x"), "");
}

TEST_F(FrameTest, SplashHidesOnAKeyThatDoesNotReachTheWindow) {
  FrameOptions options;
  options.showSplash = true;
  Create(kWaitForInstructions, true, options);
  ASSERT_NE(CurrentSplash(), nullptr);
  EXPECT_EQ(CurrentSplash()->size(), QSize(480, 300));
  QTest::keyClick(&view(), Qt::Key_Up);
  QApplication::processEvents();
  EXPECT_EQ(CurrentSplash(), nullptr);
  EXPECT_TRUE(view().IsPlanView());  // the key was consumed
  QTest::keyClick(&view(), Qt::Key_Up);
  EXPECT_TRUE(view().IsReliefView());
  EXPECT_EQ(CSplashWindow::NoticeFontPixels(480, 300, 200, 12), 13);
}

TEST_F(FrameTest, AboutBoxSpecialModeGesture) {
  Create();
  EXPECT_FALSE(CAboutDialog::VersionText(false).isEmpty());
  EXPECT_EQ(CAboutDialog::VersionText(true), CAboutDialog::VersionText(false) + QStringLiteral(" - special"));
  {
    CAboutDialog about(app, frame.get());
    auto* version = about.findChild<QLabel*>(QStringLiteral("version"));
    ASSERT_NE(version, nullptr);
    auto* licence = about.findChild<QLabel*>(QStringLiteral("licence"));
    ASSERT_NE(licence, nullptr);
    EXPECT_EQ(licence->text(), QStringLiteral("Licensed under the Apache License 2.0"));
    QTest::mouseClick(version, Qt::LeftButton);  // without the keys: nothing
    EXPECT_FALSE(app.specialMode());
    QTest::mouseClick(version, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(app.specialMode());
    EXPECT_EQ(version->text(), CAboutDialog::VersionText(false));  // shown the next time
  }
  CAboutDialog again(app, frame.get());
  EXPECT_EQ(again.findChild<QLabel*>(QStringLiteral("version"))->text(), CAboutDialog::VersionText(true));
  QTest::mouseClick(again.findChild<QLabel*>(QStringLiteral("version")), Qt::LeftButton,
                    Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_FALSE(app.specialMode());
}

TEST_F(FrameTest, EveryMenuCommandHasAPromptAndTheToolbarHasIcons) {
  Create();
  // Each command has a number of its own: two commands on one number would leave one of them
  // unreachable by its identity.
  std::map<int, QString> ids;
  for (QAction* action : frame->actions()) {
    bool numbered = false;
    const int id = action->data().toInt(&numbered);
    if (!numbered) continue;
    const auto [it, fresh] = ids.emplace(id, action->text());
    EXPECT_TRUE(fresh) << id << " is both " << it->second.toStdString() << " and " << action->text().toStdString();
  }
  for (QAction* action : frame->toolBar()->actions()) {
    if (action->isSeparator()) continue;
    EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
    EXPECT_FALSE(action->statusTip().isEmpty()) << action->text().toStdString();
    // Crisp at twice the size as well.
    EXPECT_EQ(action->icon().pixmap(QSize(32, 32)).size(), QSize(32, 32)) << action->text().toStdString();
  }
  EXPECT_EQ(Cmd(command::kStopCutting)->toolTip(), QStringLiteral("Stops cutting (Shift+F5)"));
  EXPECT_EQ(Cmd(command::kRotateClockwise)->toolTip(), QStringLiteral("Clockwise rotation"));
  // The 3D view's commands: "3D View" is there, the others wait until it is shown.
  EXPECT_TRUE(Cmd(command::kView3D)->isEnabled());
  EXPECT_FALSE(Cmd(command::kFitToScreen)->isEnabled());
  for (int id : {command::kNewWorkpiece, command::kToolSetup, command::kLoadingPosition, command::kTextureSetup,
                 command::kLightSetup}) {
    ASSERT_NE(Cmd(id), nullptr) << id;
    EXPECT_TRUE(Cmd(id)->isEnabled()) << id;
  }
  // A prompt shows in the first pane while the pointer is over its command, then "Ready" again.
  QStatusTipEvent over(Cmd(command::kOpen)->statusTip());
  QApplication::sendEvent(frame.get(), &over);
  EXPECT_EQ(frame->progressStatusBar()->paneText(), QStringLiteral("Opens a tool path or a cutting configuration"));
  QStatusTipEvent left{QString()};
  QApplication::sendEvent(frame.get(), &left);
  EXPECT_EQ(frame->progressStatusBar()->paneText(), QStringLiteral("Ready"));
  // The help page lies beside the program.
  EXPECT_FALSE(CMainFrame::HelpPagePath(QFileInfo(QStringLiteral(KELVORA_APP)).absolutePath()).isEmpty());
}

}  // namespace
}  // namespace kelvora
