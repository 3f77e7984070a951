// The window's additions for looking into a run: Step Move with the place of the command in
// the status bar, the notice of rapid moves through material, the drawings over the plan
// view, the STL export, and the offer to reload a tool path that changed on disk.
#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "app/command_ids.h"
#include "app/progress_status_bar.h"
#include "app/tool_path_watcher.h"
#include "doc/tool_path_loader.h"
#include "frame_fixture.h"

namespace kelvora {
namespace {

// A pen-up move through the block on line 4: the pen-up depth lies below the top there.
const char kRapidPath[] = ";IN;\n!PZ-20,40;PU400,400;PD400,600;\n!PZ-20,-10;\nPU700,600;\n";

// Written with a line of blanks after the commands: a file shorter than its first byte's
// value is not taken for a tool path.
std::string WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes << std::string(64, ' ') << "\n";
  return path.string();
}

TEST_F(FrameTest, StepMoveCutsOneMoveAndNamesItsLineInTheStatusBar) {
  Create(kWaitForInstructions);
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(kExamples + "pocket.prn")));
  QAction* step = Cmd(command::kStepMove);
  ASSERT_TRUE(step->isEnabled());
  step->trigger();
  EXPECT_EQ(view().lastRun().movesExecuted, 1);
  EXPECT_TRUE(view().lastRun().stopped);
  // pocket.prn's first move is the command "Z400,360,80;" on line 2, ending at byte 23.
  EXPECT_EQ(frame->progressStatusBar()->paneText(), QStringLiteral("Line 2, byte 23"));
  // The key does the same; the next two moves are both on line 3.
  QTest::keyClick(frame.get(), Qt::Key_F10);
  EXPECT_EQ(view().lastRun().movesExecuted, 1);
  EXPECT_EQ(frame->progressStatusBar()->paneText(), QStringLiteral("Line 3, byte 37"));
  // Start/Resume goes on to the end and says "Ready" as ever.
  Cmd(command::kStartResume)->trigger();
  EXPECT_FALSE(view().lastRun().stopped);
  EXPECT_EQ(frame->progressStatusBar()->paneText(), QStringLiteral("Ready"));
  EXPECT_FALSE(Cmd(command::kStepMove)->isEnabled());
}

TEST_F(FrameTest, RapidMovesThroughMaterialAreNamedAtTheEndOfTheRun) {
  Create(kStartCuttingImmediately);
  const std::string rapid = WriteFile(folder.path() / "rapid.prn", kRapidPath);
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(rapid)));
  const RapidCutReport report = view().session().RapidCuts();
  ASSERT_GT(report.volumeMm3, 0.0);
  const QString expected =
      QStringLiteral("Rapid moves cut material: %1 mm\u00b3, first at line 4").arg(report.volumeMm3, 0, 'f', 2);
  EXPECT_EQ(frame->progressStatusBar()->paneText(), expected);
  // It stays when the pointer leaves a command, until the next run.
  frame->progressStatusBar()->ShowIdleMessage();
  EXPECT_EQ(frame->progressStatusBar()->paneText(), expected);

  doc->SetModified(false);  // no "Save changes" question before the next file
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(kExamples + "relief.prn")));
  EXPECT_EQ(frame->progressStatusBar()->paneText(), QStringLiteral("Ready"));
}

TEST_F(FrameTest, TheViewMenuDrawsTheToolPathAndTheRapidCutsOverThePlanView) {
  Create(kStartCuttingImmediately);
  const std::string rapid = WriteFile(folder.path() / "rapid.prn", kRapidPath);
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(rapid)));
  const PixelBuffer plain = view().ShownPicture();
  ASSERT_FALSE(plain.Empty());
  auto pixel = [](const PixelBuffer& p, int x, int y) {
    const uint8_t* q = p.PixelAt(x, y);
    return static_cast<uint32_t>(q[0]) << 16 | q[1] << 8 | q[2];
  };

  Cmd(command::kShowToolPath)->trigger();
  EXPECT_TRUE(Cmd(command::kShowToolPath)->isChecked());
  // Cells are steps / 4: the pen-up to (100, 100), the groove to (100, 150).
  EXPECT_EQ(pixel(view().ShownPicture(), 50, 50), kRapidPathColor);
  EXPECT_EQ(pixel(view().ShownPicture(), 100, 125), kFeedPathColor);
  EXPECT_EQ(view().simulationPicture().picture().bytes, plain.bytes);  // the picture itself stays clean

  Cmd(command::kShowRapidCuts)->trigger();
  EXPECT_NE(pixel(view().ShownPicture(), 140, 150), pixel(plain, 140, 150));
  EXPECT_EQ(pixel(view().ShownPicture(), 300, 250), pixel(plain, 300, 250));

  // Both are plan-view drawings.
  Cmd(command::kReliefView)->trigger();
  EXPECT_FALSE(Cmd(command::kShowToolPath)->isEnabled());
  EXPECT_EQ(&view().ShownPicture(), &view().simulationPicture().picture());
}

TEST_F(FrameTest, TheDrawingsForgetAToolPathThatARefusedOrEmptyFileReplaced) {
  Create(kStartCuttingImmediately);
  const std::string rapid = WriteFile(folder.path() / "rapid.prn", kRapidPath);
  auto pixel = [](const PixelBuffer& p, int x, int y) {
    const uint8_t* q = p.PixelAt(x, y);
    return static_cast<uint32_t>(q[0]) << 16 | q[1] << 8 | q[2];
  };
  const struct {
    const char* name;
    std::string bytes;
    bool opens;
  } cases[] = {{"empty.prn", "", true}, {"plain.txt", "hello, not a tool path\n", false}};
  for (const auto& c : cases) {
    doc->SetModified(false);
    ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(rapid)));
    if (!view().toolPathShown()) Cmd(command::kShowToolPath)->trigger();
    if (!view().rapidCutsShown()) Cmd(command::kShowRapidCuts)->trigger();
    ASSERT_EQ(pixel(view().ShownPicture(), 50, 50), kRapidPathColor) << c.name;
    const PixelBuffer plain = view().simulationPicture().picture();
    ASSERT_NE(pixel(view().ShownPicture(), 140, 150), pixel(plain, 140, 150)) << c.name;
    const std::vector<float> cut = Heights();

    doc->SetModified(false);
    const std::string path = folder.Write(c.name, c.bytes);
    EXPECT_EQ(frame->OpenFileInDocument(QString::fromStdString(path)), c.opens) << c.name;
    EXPECT_EQ(doc->data().title, c.opens ? std::string(c.name) : std::string(kUntitled));
    // Neither the old path nor its rapid cuts are drawn; the cut block stays as it is.
    EXPECT_EQ(view().ShownPicture().bytes, view().simulationPicture().picture().bytes) << c.name;
    EXPECT_EQ(Heights(), cut) << c.name;
    EXPECT_FALSE(view().session().HasToolPath()) << c.name;
    EXPECT_EQ(frame->progressStatusBar()->paneText(), QStringLiteral("Ready")) << c.name;
    // Nothing left that Redo or Start/Resume could cut.
    EXPECT_FALSE(Cmd(command::kRedoCutting)->isEnabled()) << c.name;
    EXPECT_FALSE(Cmd(command::kStartResume)->isEnabled()) << c.name;
    view().RedoCutting();
    view().StartResumeCutting();
    EXPECT_EQ(Heights(), cut) << c.name;
  }
}

TEST_F(FrameTest, RedoLeavesNoNoticeOrTimeOfTheRunItUndid) {
  Create(kWaitForInstructions);
  const std::string rapid = WriteFile(folder.path() / "rapid.prn", kRapidPath);
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(rapid)));
  Cmd(command::kStartResume)->trigger();
  CProgressStatusBar& bar = *frame->progressStatusBar();
  ASSERT_TRUE(bar.paneText().startsWith(QStringLiteral("Rapid moves cut material: "))) << bar.paneText().toStdString();
  ASSERT_FALSE(bar.timeText().isEmpty());
  // Waiting for instructions, Redo only returns to the block before the tool path.
  Cmd(command::kRedoCutting)->trigger();
  EXPECT_EQ(bar.paneText(), QStringLiteral("Ready"));
  EXPECT_TRUE(bar.notice().isEmpty());
  EXPECT_TRUE(bar.timeText().isEmpty());
  // Cut again, the figures come back for that run.
  Cmd(command::kStartResume)->trigger();
  EXPECT_TRUE(bar.paneText().startsWith(QStringLiteral("Rapid moves cut material: ")));
  EXPECT_FALSE(bar.timeText().isEmpty());
}

TEST_F(FrameTest, TheDrawingSwitchesAreKeptAcrossRestarts) {
  Create(kWaitForInstructions);
  EXPECT_FALSE(view().toolPathShown());
  EXPECT_FALSE(view().rapidCutsShown());
  for (const auto& [path, rapidCuts] : {std::pair{true, false}, std::pair{false, true}, std::pair{true, true}}) {
    if (view().toolPathShown() != path) Cmd(command::kShowToolPath)->trigger();
    if (view().rapidCutsShown() != rapidCuts) Cmd(command::kShowRapidCuts)->trigger();
    ASSERT_TRUE(frame->close());
    frame.reset();
    Create(kWaitForInstructions);
    EXPECT_EQ(view().toolPathShown(), path);
    EXPECT_EQ(view().rapidCutsShown(), rapidCuts);
    EXPECT_EQ(Cmd(command::kShowToolPath)->isChecked(), path);
    EXPECT_EQ(Cmd(command::kShowRapidCuts)->isChecked(), rapidCuts);
  }
}

TEST_F(FrameTest, StlExportWritesTheCutWorkpiece) {
  Create(kStartCuttingImmediately);
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(kExamples + "pocket.prn")));
  const std::string stl = (folder.path() / "pocket.stl").string();
  prompts.fileAnswers = {stl};
  Cmd(command::kExportStl)->trigger();
  ASSERT_EQ(prompts.fileRequests.size(), 1u);
  EXPECT_EQ(prompts.fileRequests[0].proposedName, "pocket.stl");
  EXPECT_EQ(prompts.fileRequests[0].defaultExtension, "stl");
  ASSERT_TRUE(std::filesystem::exists(stl));
  EXPECT_GT(std::filesystem::file_size(stl), 84u);
  EXPECT_TRUE(prompts.messages.empty());

  prompts.fileAnswers = {(folder.path() / "no" / "such" / "p.stl").string()};
  Cmd(command::kExportStl)->trigger();
  EXPECT_EQ(prompts.messages.size(), 1u);
}

TEST_F(FrameTest, AChangedToolPathIsReloadedAndCutAgainWhenTheUserAgrees) {
  Create(kStartCuttingImmediately);
  frame->toolPathWatcher().SetSettleTime(20);
  const std::filesystem::path file = folder.path() / "groove.prn";
  const std::string first = ";IN;\n!PZ-20,40;PU400,400;PD800,400;\n";
  const std::string second = ";IN;\n!PZ-20,40;PU400,800;PD800,800;\n";
  WriteFile(file, first);
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(file.string())));
  const std::vector<float> firstCut = Heights();

  // What a reload must give: the second tool path cut into the block as it was before the
  // first, here a fresh one.
  const std::string referencePath = WriteFile(folder.path() / "reference.prn", second);
  CKelvoraDoc reference(*store);
  UseMaterialThicknessUnlessStored(*store, reference.EditData());
  CuttingSession referenceSession(reference);
  ASSERT_TRUE(LoadFile(reference, referencePath, LoadContext{}, prompts).result.ok);
  referenceSession.InitialiseForDocument(prompts);
  NullRunObserver quiet;
  referenceSession.StartResumeCutting(quiet);
  ASSERT_NE(reference.data().workpiece.heights, firstCut);

  // Saved again unchanged: the watcher reports the write, the frame finds the same bytes and
  // asks nothing. (The frame's handler is connected first, so it has run when the spy counts.)
  QSignalSpy written(&frame->toolPathWatcher(), &CToolPathWatcher::Changed);
  WriteFile(file, first);
  ASSERT_TRUE(WaitUntil([&] { return written.count() >= 1; }));
  EXPECT_TRUE(prompts.yesNoQuestions.empty());

  // Changed, and the user says No: the first cut stays.
  WriteFile(file, second);
  ASSERT_TRUE(WaitUntil([&] { return prompts.yesNoQuestions.size() == 1; }));
  EXPECT_EQ(prompts.yesNoQuestions[0], "The tool path groove.prn changed on disk. Reload and cut again?");
  EXPECT_EQ(Heights(), firstCut);

  // Written again, and Yes: the block before the tool path, cut with the new one.
  prompts.yesNoAnswers = {true};
  WriteFile(file, second);
  ASSERT_TRUE(WaitUntil([&] { return prompts.yesNoQuestions.size() == 2; }));
  ASSERT_TRUE(WaitUntil([&] { return app.idle() && Heights() == reference.data().workpiece.heights; }));
  EXPECT_EQ(doc->data().title, "groove.prn");
  EXPECT_EQ(frame->toolPathWatcher().path().toStdString(), file.string());
}

}  // namespace
}  // namespace kelvora
