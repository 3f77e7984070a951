// Standard G-code in the window: the reader choice of the Cutting menu, a run that stops at a
// fault, the estimate of an .ngc file, the Tool Table dialog and the marker after an M6.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QStatusTipEvent>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <fstream>

#include "app/command_ids.h"
#include "app/progress_status_bar.h"
#include "dialog_test_support.h"
#include "dialogs/numeric_edit.h"
#include "dialogs/tool_table_dialog.h"
#include "doc/settings_keys.h"
#include "doc/tool_path_reader.h"
#include "doc/tool_table_json.h"
#include "frame_fixture.h"
#include "sim/estimate.h"

namespace kelvora {
namespace {

using testing::AnswerNextMessage;
using testing::DialogButton;
using testing::OnNextModal;
using testing::TypeInto;

// Line 5 holds an expression that lacks its second operand.
constexpr const char* kFaultyProgram = "G21 G90\nG0 X5 Y5 Z2\nG1 Z-1 F300\nG1 X20\nG1 X[2 * ]\nG1 Y20\n";
constexpr const char* kFault = "Line 5: the X word: a value is expected where \"]\" stands";

class GcodeFrameTest : public FrameTest {
 protected:
  QString Write(const std::string& name, const std::string& text) {
    const std::string path = (folder.path() / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return QString::fromStdString(path);
  }
  void Reopen() {
    prompts.saveAnswers.push_back(SaveChangesAnswer::kNo);  // the cut workpiece is not kept
    ASSERT_TRUE(frame->close());
    frame.reset();
    doc.reset();
    store.reset();
    Create(kWaitForInstructions);
  }
  int CheckedReader() {
    int checked = -1;
    for (int id : {command::kGcodeReaderByFile, command::kGcodeReaderClassic, command::kGcodeReaderStandard}) {
      if (Cmd(id)->isChecked()) {
        EXPECT_EQ(checked, -1) << "two readers checked";
        checked = id - command::kGcodeReaderByFile;
      }
    }
    return checked;
  }
};

TEST_F(GcodeFrameTest, TheReaderChoiceDecidesAndIsKept) {
  Create(kWaitForInstructions);
  EXPECT_EQ(CheckedReader(), kGcodeByFile);
  // G-code in a file whose name does not mark it: refused by file name, read when chosen.
  const QString plain = Write("groove.txt", "G21 G90\nG0 X5 Y5 Z2\nG1 Z-1 F300\nG1 X30\nG0 Z5\nM30\n");
  EXPECT_FALSE(frame->OpenFileInDocument(plain));
  ASSERT_EQ(prompts.messages.size(), 1u);

  Cmd(command::kGcodeReaderStandard)->trigger();
  EXPECT_EQ(doc->data().gcodeReader, kGcodeStandard);
  EXPECT_EQ(CheckedReader(), kGcodeStandard);
  EXPECT_EQ(QSettings(ini, QSettings::IniFormat).value(QStringLiteral("OPTION/GCODE")).toInt(), kGcodeStandard);
  const std::vector<float> uncut = Heights();
  ASSERT_TRUE(frame->OpenFileInDocument(plain));
  Cmd(command::kStartResume)->trigger();
  EXPECT_EQ(view().lastRun().commandSet, kStandardGcodeSet);
  EXPECT_NE(Heights(), uncut);

  // The next start of the program reads the choice back, and the marks follow it.
  Cmd(command::kGcodeReaderClassic)->trigger();
  Reopen();
  EXPECT_EQ(doc->data().gcodeReader, kGcodeClassic);
  EXPECT_EQ(CheckedReader(), kGcodeClassic);
  Cmd(command::kGcodeReaderByFile)->trigger();
  Reopen();
  EXPECT_EQ(CheckedReader(), kGcodeByFile);
}

TEST_F(GcodeFrameTest, ARunThatStopsAtAFaultShowsItsLine) {
  Create(kWaitForInstructions);
  const QString faulty = Write("faulty.ngc", kFaultyProgram);
  ASSERT_TRUE(frame->OpenFileInDocument(faulty));
  const std::vector<float> uncut = Heights();
  Cmd(command::kStartResume)->trigger();
  ASSERT_TRUE(view().lastRun().gcodeError.has_value());
  EXPECT_EQ(view().lastRun().gcodeError->line, 5);
  CProgressStatusBar& bar = *frame->progressStatusBar();
  EXPECT_EQ(bar.paneText(), QString::fromUtf8(kFault));
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].rfind(kFault, 0), 0u) << prompts.messages[0];
  EXPECT_EQ(prompts.icons[0], MessageIcon::kExclamation);
  // The groove before the fault stays; nothing is left to resume.
  EXPECT_NE(Heights(), uncut);
  EXPECT_FALSE(Cmd(command::kStartResume)->isEnabled());
  EXPECT_TRUE(Cmd(command::kRedoCutting)->isEnabled());

  // A menu prompt passes over it and gives way to the fault again, not to "Ready".
  QStatusTipEvent over(Cmd(command::kOpen)->statusTip());
  QApplication::sendEvent(frame.get(), &over);
  QStatusTipEvent left{QString()};
  QApplication::sendEvent(frame.get(), &left);
  EXPECT_EQ(bar.paneText(), QString::fromUtf8(kFault));

  // The next file starts afresh.
  prompts.saveAnswers.push_back(SaveChangesAnswer::kNo);
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(kExamples + "pocket.prn")));
  EXPECT_EQ(bar.paneText(), QStringLiteral("Ready"));
  EXPECT_TRUE(bar.notice().isEmpty());
}

// Runs the estimate command and reads its dialog.
struct ShownEstimate {
  QString title, time, distance, fault;
};
ShownEstimate RunEstimate(QAction* estimate) {
  ShownEstimate shown;
  QTimer::singleShot(0, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    shown.title = modal->windowTitle();
    auto text = [modal](const char* name) {
      const auto* label = modal->findChild<QLabel*>(QString::fromLatin1(name));
      return label != nullptr ? label->text() : QString();
    };
    shown.time = text("cuttingTime");
    shown.distance = text("distance");
    shown.fault = text("gcodeError");
    modal->close();
  });
  estimate->trigger();
  return shown;
}

TEST_F(GcodeFrameTest, TheEstimateReadsNgcFilesAsStandardGcode) {
  Create(kWaitForInstructions);
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(kExamples + "rosette.ngc")));
  const DocumentData& d = doc->data();
  const std::optional<EstimateResult> expected =
      EstimateCuttingTime(d.ToolPathCommands(), d.toolPathLength, EstimateSetupFor(d));
  ASSERT_TRUE(expected.has_value());
  ASSERT_FALSE(expected->gcodeError.has_value());
  ASSERT_GT(expected->seconds, 10.0f);  // six circles and four holes at 300 and 120 mm/min
  const EstimateTexts texts = FormatEstimate(*expected, d.workpiece.matZ, EstimateSetupFor(d).stepsPerMm, false);

  const ShownEstimate shown = RunEstimate(Cmd(command::kEstimate));
  EXPECT_EQ(shown.title, QStringLiteral("Cutting Data Information"));
  EXPECT_EQ(shown.time, QString::fromStdString(texts.cuttingTime).trimmed());
  EXPECT_EQ(shown.distance, QString::fromStdString(texts.distance).trimmed());
  EXPECT_TRUE(shown.fault.isEmpty());

  // A program with a fault: the totals up to it, and the fault with its line.
  ASSERT_TRUE(frame->OpenFileInDocument(Write("faulty.ngc", kFaultyProgram)));
  const ShownEstimate faulty = RunEstimate(Cmd(command::kEstimate));
  EXPECT_EQ(faulty.title, QStringLiteral("Cutting Data Information"));
  EXPECT_TRUE(faulty.fault.startsWith(QString::fromUtf8(kFault))) << faulty.fault.toStdString();
  EXPECT_FALSE(doc->IsModified());
}

TEST_F(GcodeFrameTest, DroppedGcodeFilesOpen) {
  Create(kWaitForInstructions);
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(Write("part.TAP", "G0 X1 Y1 Z1\nG1 Z-0.5 F100\nG1 X10\n"))});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(frame.get(), &enter);
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(frame.get(), &drop);
  ASSERT_TRUE(WaitUntil([&] { return doc->data().title == "part.TAP"; }));
  EXPECT_TRUE(Cmd(command::kStartResume)->isEnabled());
}

gcode::ToolTable SampleTable() {
  const ToolTableRead read = ReadToolTableJson(
      R"({"1": {"kind": "square", "diameter_mm": 6},
          "7": {"kind": "engraving", "diameter_mm": 3.175, "tip_diameter_mm": 0.1, "tip_angle_deg": 15}})");
  EXPECT_TRUE(read.ok) << read.message;
  return read.table;
}

TEST(ToolTableDialog, ShowsEditsAndChecksTheRows) {
  CToolTableDialog dialog(SampleTable(), 100.0f);
  testing::ShowActive(dialog);
  const auto& rows = dialog.rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].number->text(), QStringLiteral("7"));
  EXPECT_EQ(rows[1].kind->currentText(), QStringLiteral("Engraving Tool"));
  EXPECT_EQ(rows[1].diameter->text(), QStringLiteral("3.175"));
  EXPECT_EQ(rows[1].tipDiameter->text(), QStringLiteral("0.1"));
  EXPECT_TRUE(rows[1].tipAngle->isEnabled());
  EXPECT_FALSE(rows[0].tipAngle->isEnabled());  // a square tool has no tip
  EXPECT_FALSE(rows[0].profile->isEnabled());

  // Add Tool by keyboard: the new row has the next number and the focus; Tab goes along it.
  dialog.addButton()->setFocus();
  QTest::keyClick(dialog.addButton(), Qt::Key_Space);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2].number->text(), QStringLiteral("8"));
  EXPECT_TRUE(rows[2].number->hasFocus());
  QTest::keyClick(rows[2].number, Qt::Key_Tab);
  EXPECT_TRUE(rows[2].kind->hasFocus());
  rows[2].kind->setCurrentIndex(kBallEndMill);
  TypeInto(rows[2].diameter, QStringLiteral("12.7/2"));
  EXPECT_EQ(rows[2].diameter->text(), QStringLiteral("6.35"));

  // A tip as wide as the tool is refused in the dialog's words; the dialog stays open.
  TypeInto(rows[1].tipDiameter, QStringLiteral("4"));
  QString refusal;
  AnswerNextMessage(&refusal, QMessageBox::Ok, &dialog);
  DialogButton(&dialog, QDialogButtonBox::Ok)->click();
  EXPECT_EQ(refusal, QStringLiteral("Tool 7: the Tip Diameter must be smaller than the Diameter."));
  EXPECT_TRUE(dialog.isVisible());
  testing::ShowActive(dialog);
  TypeInto(rows[1].tipDiameter, QStringLiteral("0.1"));

  // The first row goes; the focus moves to the row that took its place.
  rows[0].remove->click();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(dialog.focusWidget(), rows[0].number);
  DialogButton(&dialog, QDialogButtonBox::Ok)->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  gcode::ToolTable expected = SampleTable();
  expected.erase(1);
  expected[8].kind = kBallEndMill;
  expected[8].diameter = 6.35f;
  EXPECT_EQ(dialog.table(), expected);
}

TEST(ToolTableDialog, FieldsThatHoldNoNumberAreRefused) {
  CToolTableDialog dialog({}, 100.0f);
  testing::ShowActive(dialog);
  EXPECT_TRUE(dialog.rows().empty());
  dialog.AddRow();
  const auto& row = dialog.rows()[0];
  const struct {
    QLineEdit* field;
    const char* typed;
  } cases[] = {{row.number, "-1"}, {row.number, "x"}, {row.diameter, "3/0"}, {row.diameter, ""}};
  for (const auto& c : cases) {
    TypeInto(c.field, QString::fromLatin1(c.typed));
    QString refusal;
    AnswerNextMessage(&refusal, QMessageBox::Ok, &dialog);
    DialogButton(&dialog, QDialogButtonBox::Ok)->click();
    EXPECT_FALSE(refusal.isEmpty()) << c.typed;
    EXPECT_TRUE(dialog.isVisible()) << c.typed;
    testing::ShowActive(dialog);
    TypeInto(row.number, QStringLiteral("1"));
    TypeInto(row.diameter, QStringLiteral("3"));
  }
}

TEST(ToolTableDialog, SizesAreHeldToToolSetupsRanges) {
  // Tool Setup stops at "TOOL" "MAXR" (here 50 mm); a table tool is cut the same way.
  CToolTableDialog dialog({}, 50.0f);
  testing::ShowActive(dialog);
  dialog.AddRow();
  const auto& row = dialog.rows()[0];
  row.kind->setCurrentIndex(kEngravingTool);
  const struct {
    QLineEdit* field;
    const char* typed;
    const char* refusal;  // nullptr: taken
  } cases[] = {
      {row.diameter, "999999", "Please enter a number between 0.01 and 50."},
      {row.diameter, "0.001", "Please enter a number between 0.01 and 50."},
      {row.tipDiameter, "49.995", "Please enter a number between 0.01 and 49.99."},
      {row.tipAngle, "89.5", "Please enter a number between 0.1 and 89."},
      {row.diameter, "50", nullptr},
  };
  for (const auto& c : cases) {
    TypeInto(row.diameter, QStringLiteral("3"));
    TypeInto(row.tipDiameter, QStringLiteral("0.2"));
    TypeInto(row.tipAngle, QStringLiteral("30"));
    TypeInto(c.field, QString::fromLatin1(c.typed));
    if (c.refusal == nullptr) {
      DialogButton(&dialog, QDialogButtonBox::Ok)->click();
      EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.typed;
      continue;
    }
    QString refusal;
    AnswerNextMessage(&refusal, QMessageBox::Ok, &dialog);
    DialogButton(&dialog, QDialogButtonBox::Ok)->click();
    EXPECT_EQ(refusal, QString::fromLatin1(c.refusal)) << c.typed;
    EXPECT_EQ(dialog.focusWidget(), c.field) << c.typed;
    EXPECT_TRUE(dialog.isVisible()) << c.typed;
    testing::ShowActive(dialog);
  }
  EXPECT_EQ(dialog.table().at(1).diameter, 50.0f);
}

TEST_F(GcodeFrameTest, TheToolTableCommandKeepsTheTableOnOkOnly) {
  Create(kWaitForInstructions);
  doc->SetToolTable(SampleTable());
  auto edit = [&](bool ok) {
    OnNextModal([ok](QWidget* modal) {
      auto* dialog = qobject_cast<CToolTableDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      ASSERT_EQ(dialog->rows().size(), 2u);
      TypeInto(dialog->rows()[0].diameter, QStringLiteral("4"));
      DialogButton(dialog, ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
    Cmd(command::kToolTable)->trigger();
  };
  edit(false);
  EXPECT_EQ(doc->data().toolTable, SampleTable());
  EXPECT_EQ(ReadText(*store, settings::kToolTable), "");

  edit(true);
  gcode::ToolTable expected = SampleTable();
  expected[1].diameter = 4.0f;
  EXPECT_EQ(doc->data().toolTable, expected);
  const ToolTableRead stored = ReadToolTableJson(ReadText(*store, settings::kToolTable));
  ASSERT_TRUE(stored.ok) << stored.message;
  EXPECT_EQ(stored.table, expected);
  Reopen();
  EXPECT_EQ(doc->data().toolTable, expected);
}

TEST_F(GcodeFrameTest, TheToolMarkerFollowsTheToolOfM6) {
  Create(kWaitForInstructions);
  doc->SetToolTable(SampleTable());  // tool 1: 6 mm, twice Tool Setup's 3 mm
  ASSERT_TRUE(frame->OpenFileInDocument(
      Write("change.ngc", "G21 G90\nG0 X5 Y5 Z2\nG1 Z-1 F300\nG1 X15\nT1 M6\nG1 X30\nG1 Y20\nM30\n")));
  const int32_t setupWidth = view().session().footprint().Image().width;
  int32_t widest = 0;
  MoveListener moves(view().session(),
                     [&] { widest = std::max(widest, view().session().cuttingFootprint().Image().width); });
  Cmd(command::kStartResume)->trigger();
  moves.Detach();
  EXPECT_FALSE(view().lastRun().gcodeError.has_value());
  EXPECT_GT(widest, setupWidth * 3 / 2);
  // After the run the marker is Tool Setup's again.
  EXPECT_EQ(&view().session().cuttingFootprint(), &view().session().footprint());
}

}  // namespace
}  // namespace kelvora
