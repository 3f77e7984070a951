// Workpiece Setup, Tool Setup and Workpiece Loading Position as a user drives them: typing
// values and expressions, pressing the spins, OK and Cancel, and what the caller gets back.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>

#include "dialog_test_support.h"
#include "dialogs/custom_tool_dialog.h"
#include "dialogs/dialog_support.h"
#include "dialogs/loading_position_dialog.h"
#include "dialogs/numeric_edit.h"
#include "dialogs/spin_buttons.h"
#include "dialogs/tool_setup_dialog.h"
#include "dialogs/workpiece_setup_dialog.h"
#include "view3d/drawing_size_dialog.h"

namespace kelvora {
namespace {

using testing::AnswerNextMessage;
using testing::DialogButton;
using testing::OnNextModal;
using testing::Plain;
using testing::ShowActive;
using testing::TypeInto;

constexpr auto kOk = QDialogButtonBox::Ok;
constexpr auto kCancel = QDialogButtonBox::Cancel;

ToolSetupValues EngravingTool() { return {kEngravingTool, 3.0f, 0.32f, 24.2f, "0.1,0;1.5,2;"}; }

TEST(ToolSetupDialog, TypedValuesAndExpressionsComeBackInMillimetres) {
  MemorySettingsStore store;
  CToolSetupDialog dialog(EngravingTool(), false, store);
  ShowActive(dialog);
  TypeInto(dialog.field(ToolSpin::kDiameter), QStringLiteral("1/8*25.4"));
  EXPECT_EQ(dialog.field(ToolSpin::kDiameter)->text(), QStringLiteral("3.18"));  // two decimals
  TypeInto(dialog.field(ToolSpin::kWidth), QStringLiteral("0.5"));
  // With the focus still in the field, OK evaluates the expression first.
  dialog.field(ToolSpin::kAngle)->setFocus();
  dialog.field(ToolSpin::kAngle)->selectAll();
  QTest::keyClicks(dialog.field(ToolSpin::kAngle), QStringLiteral("90/3"));
  QTest::keyClick(dialog.field(ToolSpin::kAngle), Qt::Key_Return);  // OK is the default button
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.values().diameter, 3.18f);
  EXPECT_EQ(dialog.values().width, 0.5f);
  EXPECT_EQ(dialog.values().angle, 30.0f);
  EXPECT_EQ(dialog.values().toolKind, kEngravingTool);
  EXPECT_EQ(dialog.values().profileText, "0.1,0;1.5,2;");
}

TEST(ToolSetupDialog, ADecimalCommaIsTakenAsThePoint) {
  MemorySettingsStore store;
  ToolSetupValues tool = EngravingTool();
  tool.width = 0.5f;
  CToolSetupDialog dialog(tool, false, store);
  ShowActive(dialog);
  const struct {
    ToolSpin field;
    const char* typed;
    const char* shown;
  } cases[] = {
      {ToolSpin::kWidth, "0,32", "0.32"},
      {ToolSpin::kAngle, "40,5", "40.5"},
      {ToolSpin::kDiameter, "1,5*2", "3"},
  };
  for (const auto& c : cases) {
    TypeInto(dialog.field(c.field), QString::fromLatin1(c.typed));
    EXPECT_EQ(dialog.field(c.field)->text(), QString::fromLatin1(c.shown)) << c.typed;
  }
  DialogButton(&dialog, kOk)->click();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.values().width, 0.32f);
  EXPECT_EQ(dialog.values().angle, 40.5f);
  EXPECT_EQ(dialog.values().diameter, 3.0f);
}

TEST(ToolSetupDialog, InchModeShowsInchesAndReturnsTheShownValue) {
  MemorySettingsStore store;
  CToolSetupDialog dialog(EngravingTool(), true, store);
  ShowActive(dialog);
  EXPECT_EQ(Plain(dialog.parametersGroup()->title()), QStringLiteral("Parameters(inch)"));
  EXPECT_EQ(dialog.field(ToolSpin::kDiameter)->text(), QStringLiteral("0.118"));
  EXPECT_EQ(dialog.field(ToolSpin::kWidth)->text(), QStringLiteral("0.013"));
  EXPECT_EQ(dialog.field(ToolSpin::kAngle)->text(), QStringLiteral("24.2"));
  DialogButton(&dialog, kOk)->click();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.values().diameter, 0.118f * 25.4f);  // slightly less than 3 mm
  EXPECT_LT(dialog.values().diameter, 3.0f);
  EXPECT_EQ(dialog.values().width, 0.013f * 25.4f);
}

TEST(ToolSetupDialog, OutOfRangeValuesAreRefusedAndTheDialogStaysOpen) {
  MemorySettingsStore store;
  const struct {
    ToolSpin field;
    const char* typed;
    const char* message;
  } cases[] = {
      {ToolSpin::kDiameter, "0", "Please enter a number between 0.01 and 100."},
      {ToolSpin::kDiameter, "150", "Please enter a number between 0.01 and 100."},
      {ToolSpin::kDiameter, "5/0", "Please enter a number."},  // the expression stays in the field
      {ToolSpin::kWidth, "100", "Please enter a number between 0.01 and 99.99."},
      {ToolSpin::kAngle, "89.5", "Please enter a number between 0.1 and 89."},
  };
  for (const auto& c : cases) {
    CToolSetupDialog dialog(EngravingTool(), false, store);
    ShowActive(dialog);
    TypeInto(dialog.field(c.field), QString::fromLatin1(c.typed));
    QString message;
    AnswerNextMessage(&message);
    DialogButton(&dialog, kOk)->click();
    EXPECT_EQ(message, QString::fromLatin1(c.message)) << c.typed;
    EXPECT_TRUE(dialog.isVisible()) << c.typed;
    EXPECT_NE(dialog.result(), QDialog::Accepted) << c.typed;
    EXPECT_EQ(dialog.focusWidget(), dialog.field(c.field)) << c.typed;
    EXPECT_EQ(dialog.values(), EngravingTool()) << c.typed;
  }
}

TEST(ToolSetupDialog, SpinsStopAtTheirBounds) {
  MemorySettingsStore store;
  CToolSetupDialog dialog({kEngravingTool, 3.0f, 2.85f, 88.9f, ""}, false, store);
  ShowActive(dialog);
  for (int i = 0; i < 3; ++i) dialog.spin(ToolSpin::kWidth)->upButton()->click();
  EXPECT_EQ(dialog.field(ToolSpin::kWidth)->text(), QStringLiteral("3"));  // never past the diameter
  EXPECT_TRUE(dialog.field(ToolSpin::kWidth)->hasFocus());
  dialog.spin(ToolSpin::kDiameter)->downButton()->click();
  EXPECT_EQ(dialog.field(ToolSpin::kDiameter)->text(), QStringLiteral("3"));  // never below the width
  dialog.spin(ToolSpin::kAngle)->upButton()->click();
  dialog.spin(ToolSpin::kAngle)->upButton()->click();
  EXPECT_EQ(dialog.field(ToolSpin::kAngle)->text(), QStringLiteral("89"));
  // Up and Down in a field press its spin; a typed expression is evaluated first.
  TypeInto(dialog.field(ToolSpin::kWidth), QStringLiteral("1"));
  dialog.field(ToolSpin::kAngle)->setFocus();
  dialog.field(ToolSpin::kAngle)->selectAll();
  QTest::keyClicks(dialog.field(ToolSpin::kAngle), QStringLiteral("0.3/3"));
  QTest::keyClick(dialog.field(ToolSpin::kAngle), Qt::Key_Down);
  EXPECT_EQ(dialog.field(ToolSpin::kAngle)->text(), QStringLiteral("0.1"));
  QTest::keyClick(dialog.field(ToolSpin::kDiameter), Qt::Key_Up);
  EXPECT_EQ(dialog.field(ToolSpin::kDiameter)->text(), QStringLiteral("3.1"));
}

TEST(ToolSetupDialog, TheKindDecidesWhichFieldsAreUsed) {
  MemorySettingsStore store;
  // A custom profile from a tool-path header: no button, nothing to edit.
  CToolSetupDialog custom({kCustomTool, 6.0f, 0.32f, 120.0f, "1,1;3,4;"}, false, store);
  ShowActive(custom);
  for (int32_t kind = 0; kind < 3; ++kind) EXPECT_FALSE(custom.kindButton(kind)->isChecked());
  for (ToolSpin f : {ToolSpin::kDiameter, ToolSpin::kWidth, ToolSpin::kAngle}) {
    EXPECT_FALSE(custom.field(f)->isEnabled());
    EXPECT_FALSE(custom.spin(f)->isEnabled());
  }
  // OK keeps the custom profile, and the angle no field may show is not refused.
  DialogButton(&custom, kOk)->click();
  ASSERT_EQ(custom.result(), QDialog::Accepted);
  EXPECT_EQ(custom.values(), (ToolSetupValues{kCustomTool, 6.0f, 0.32f, 120.0f, "1,1;3,4;"}));

  CToolSetupDialog chosen({kCustomTool, 6.0f, 0.32f, 120.0f, ""}, false, store);
  ShowActive(chosen);
  chosen.kindButton(kBallEndMill)->click();
  EXPECT_EQ(Plain(chosen.diameterLabel()->text()), QStringLiteral("Blade Diameter:"));
  EXPECT_TRUE(chosen.field(ToolSpin::kDiameter)->isEnabled());
  EXPECT_FALSE(chosen.field(ToolSpin::kAngle)->isEnabled());
  chosen.kindButton(kEngravingTool)->click();
  EXPECT_EQ(Plain(chosen.diameterLabel()->text()), QStringLiteral("Tool Diameter:"));
  EXPECT_TRUE(chosen.field(ToolSpin::kAngle)->isEnabled());
  chosen.kindButton(kSquareEndMill)->click();
  DialogButton(&chosen, kOk)->click();
  ASSERT_EQ(chosen.result(), QDialog::Accepted);
  EXPECT_EQ(chosen.values().toolKind, kSquareEndMill);
  EXPECT_EQ(chosen.values().angle, 120.0f);  // not used by an end mill: as given
}

TEST(ToolSetupDialog, CtrlShiftDoubleClickEditsTheCustomProfile) {
  MemorySettingsStore store;
  CToolSetupDialog dialog({kCustomTool, 6.0f, 0.32f, 24.2f, "1,1;"}, false, store);
  ShowActive(dialog);
  const QPoint surface(3, dialog.height() - 3);
  // Without the whole combination nothing opens.
  QTest::mouseDClick(&dialog, Qt::LeftButton, Qt::ControlModifier, surface);
  QTest::mouseDClick(&dialog, Qt::LeftButton, Qt::NoModifier, surface);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  QString title, shown;
  OnNextModal([&](QWidget* modal) {
    auto* editor = qobject_cast<CCustomToolDialog*>(modal);
    ASSERT_NE(editor, nullptr);
    title = editor->windowTitle();
    shown = editor->textField()->toPlainText();
    editor->textField()->setFocus();
    QTest::keyClick(editor->textField(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(editor->textField(), Qt::Key_Return);  // a new line, not OK
    QTest::keyClicks(editor->textField(), QStringLiteral("3,4;"));
    EXPECT_TRUE(editor->isVisible());
    DialogButton(editor, kOk)->click();
  });
  QTest::mouseDClick(&dialog, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, surface);
  EXPECT_EQ(title, QStringLiteral("Custom Tool Setup"));
  EXPECT_EQ(shown, QStringLiteral("1,1;"));
  EXPECT_EQ(dialog.values().profileText, "1,1;\n3,4;");

  // Escape cancels the editor: the text stays.
  OnNextModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
  QTest::mouseDClick(&dialog, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, surface);
  EXPECT_EQ(dialog.values().profileText, "1,1;\n3,4;");
}

TEST(ToolSetupDialog, CancelAndEscapeHandNothingBack) {
  MemorySettingsStore store;
  CToolSetupDialog dialog(EngravingTool(), false, store);
  ShowActive(dialog);
  TypeInto(dialog.field(ToolSpin::kDiameter), QStringLiteral("7"));
  QTest::keyClick(dialog.field(ToolSpin::kDiameter), Qt::Key_Escape);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.values(), EngravingTool());
}

TEST(SettingsDialogs, EveryDialogIsAsWideAsItsTitle) {
  // Narrower, the window manager cut the title ("Workpiece L...ing Position").
  MemorySettingsStore store;
  CLoadingPositionDialog position({0.0f, 0.0f}, false, store);
  CToolSetupDialog tool(EngravingTool(), false, store);
  CDrawingSizeDialog size(640, 480);
  for (QDialog* dialog : std::initializer_list<QDialog*>{&position, &tool, &size}) {
    ShowActive(*dialog);
    EXPECT_GE(dialog->width(), TitleBarWidth(*dialog)) << dialog->windowTitle().toStdString();
    // More than the title alone in a bold font: the title bar's icon and buttons need room too.
    QFont bold = dialog->font();
    bold.setBold(true);
    EXPECT_GT(TitleBarWidth(*dialog), QFontMetrics(bold).horizontalAdvance(dialog->windowTitle()) + 60);
    dialog->hide();
  }
  // Shown a second time it stays as it was.
  const int width = position.width();
  ShowActive(position);
  EXPECT_EQ(position.width(), width);
}

TEST(LoadingPositionDialog, ResetRangesAndSpins) {
  MemorySettingsStore store;
  {
    CLoadingPositionDialog dialog({12.5f, -3.0f}, false, store);
    ShowActive(dialog);
    EXPECT_EQ(Plain(dialog.group()->title()), QStringLiteral("Lower Left(mm)"));
    EXPECT_EQ(dialog.field(0)->text(), QStringLiteral("12.5"));
    dialog.resetButton()->click();
    DialogButton(&dialog, kOk)->click();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.values(), (LoadingPositionValues{0.0f, 0.0f}));
  }
  {
    CLoadingPositionDialog dialog({0.0f, 0.0f}, false, store);
    ShowActive(dialog);
    TypeInto(dialog.field(0), QStringLiteral("-1000"));
    TypeInto(dialog.field(1), QStringLiteral("500*2"));
    DialogButton(&dialog, kOk)->click();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.values(), (LoadingPositionValues{-1000.0f, 1000.0f}));
  }
  {
    CLoadingPositionDialog dialog({0.0f, 0.0f}, false, store);
    ShowActive(dialog);
    TypeInto(dialog.field(1), QStringLiteral("1000.01"));
    QString message;
    AnswerNextMessage(&message);
    DialogButton(&dialog, kOk)->click();
    EXPECT_EQ(message, QStringLiteral("Please enter a number between -1000 and 1000."));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
  }
  {
    // Inches: the spin stops at 3937 hundredths either side of 0.
    CLoadingPositionDialog dialog({999.0f, -999.0f}, true, store);
    ShowActive(dialog);
    EXPECT_EQ(dialog.field(0)->text(), QStringLiteral("39.331"));
    for (int i = 0; i < 5; ++i) dialog.spin(0)->upButton()->click();
    for (int i = 0; i < 5; ++i) dialog.spin(1)->downButton()->click();
    EXPECT_EQ(dialog.field(0)->text(), QStringLiteral("39.37"));
    EXPECT_EQ(dialog.field(1)->text(), QStringLiteral("-39.37"));
    DialogButton(&dialog, kOk)->click();
    EXPECT_EQ(dialog.values(), (LoadingPositionValues{39.37f * 25.4f, -39.37f * 25.4f}));
  }
}

WorkpieceSetupValues DefaultWorkpiece() {
  WorkpieceSetupValues v;
  v.materialSizeX = 40.0f;
  v.materialSizeY = 30.0f;
  v.materialSizeZ = 20.0f;
  v.toolKind = kSquareEndMill;
  v.toolDiameter = 3.0f;
  v.tipAngle = 24.2f;
  v.tipDiameter = 0.32f;
  v.scale = 4;
  v.resolutionChoice = 0;
  v.resolution = 1016;
  return v;
}

class WorkpieceSetupDialogTest : public ::testing::Test {
 protected:
  void Open(const WorkpieceSetupValues& values = DefaultWorkpiece(), bool inch = false) {
    dialog = std::make_unique<CWorkpieceSetupDialog>(values, inch, store);
    dialog->SetPhysicalMemory([this] { return physical; });
    ShowActive(*dialog);
  }
  QString Grid() const {
    return dialog->cellsXField()->text() + "x" + dialog->cellsYField()->text() + " " + dialog->memoryField()->text();
  }
  MemorySettingsStore store;
  std::optional<uint64_t> physical = uint64_t{1} << 34;
  std::unique_ptr<CWorkpieceSetupDialog> dialog;
};

TEST_F(WorkpieceSetupDialogTest, TheEstimateFollowsSizesResolutionAndScale) {
  Open();
  EXPECT_EQ(Grid(), QStringLiteral("402x302 1.17 MBytes"));
  ASSERT_EQ(dialog->scaleList()->count(), 26);
  EXPECT_EQ(dialog->scaleList()->itemText(2), QStringLiteral("1/3"));
  EXPECT_EQ(dialog->scaleList()->currentText(), QStringLiteral("1/4"));
  EXPECT_EQ(Plain(dialog->workpieceGroup()->title()), QStringLiteral("Workpiece(mm)"));

  dialog->resolutionButton(1)->click();
  EXPECT_EQ(Grid(), QStringLiteral("1002x752 7.28 MBytes"));
  EXPECT_EQ(dialog->scaleList()->currentText(), QStringLiteral("1/4"));  // the list refilled, same scale

  dialog->scaleList()->setCurrentIndex(9);  // 1/10
  EXPECT_EQ(Grid(), QStringLiteral("402x302 1.17 MBytes"));
  // Leaving the horizontal field updates the grid; the thickness has no cells.
  TypeInto(dialog->sizeField(0), QStringLiteral("2*40"));
  EXPECT_EQ(dialog->sizeField(0)->text(), QStringLiteral("80"));
  EXPECT_EQ(Grid(), QStringLiteral("802x302 2.67 MBytes"));
  TypeInto(dialog->sizeField(1), QStringLiteral("0.1"));
  EXPECT_EQ(Grid(), QStringLiteral("802x2 953 KBytes"));
}

TEST_F(WorkpieceSetupDialogTest, TheEstimateSaysWhenASizeCannotBeUsed) {
  // The figures of sizes no longer typed must not stay: the side shows no cells and the memory
  // field says why, until the size is one the dialog takes.
  Open();
  const struct {
    int field;
    const char* typed;
    const char* grid;
  } steps[] = {
      {1, "0", "402x- Vertical size out of range"},
      {0, "1000.5", "-x- Sizes out of range"},
      {1, "30", "-x302 Horizontal size out of range"},
      {0, "30+", "-x302 Horizontal size: no number"},
      {0, "2*40", "802x302 2.67 MBytes"},
  };
  for (const auto& s : steps) {
    TypeInto(dialog->sizeField(s.field), QString::fromLatin1(s.typed));
    EXPECT_EQ(Grid(), QString::fromLatin1(s.grid)) << s.typed;
  }
  // The range itself is in the field's tooltip while it is refused.
  TypeInto(dialog->sizeField(0), QStringLiteral("-1"));
  EXPECT_EQ(dialog->memoryField()->toolTip(), QStringLiteral("Please enter a number between 0.01 and 1000."));
}

TEST_F(WorkpieceSetupDialogTest, SpinsStepTheSizesWithinTheirBounds) {
  Open();
  dialog->sizeSpin(0)->upButton()->click();
  EXPECT_EQ(dialog->sizeField(0)->text(), QStringLiteral("40.1"));
  EXPECT_EQ(dialog->cellsXField()->text(), QStringLiteral("402"));
  for (int i = 0; i < 6; ++i) dialog->sizeSpin(0)->upButton()->click();
  EXPECT_EQ(dialog->cellsXField()->text(), QStringLiteral("408"));
  TypeInto(dialog->sizeField(2), QStringLiteral("0.15"));
  QTest::keyClick(dialog->sizeField(2), Qt::Key_Down);
  EXPECT_EQ(dialog->sizeField(2)->text(), QStringLiteral("0.1"));
  TypeInto(dialog->sizeField(1), QStringLiteral("999.95"));
  dialog->sizeSpin(1)->upButton()->click();
  EXPECT_EQ(dialog->sizeField(1)->text(), QStringLiteral("1000"));
}

TEST_F(WorkpieceSetupDialogTest, OkHandsBackTheValuesInMillimetres) {
  Open(DefaultWorkpiece(), true);
  EXPECT_EQ(Plain(dialog->workpieceGroup()->title()), QStringLiteral("Workpiece(inch)"));
  EXPECT_EQ(dialog->sizeField(0)->text(), QStringLiteral("1.575"));
  EXPECT_EQ(dialog->cellsXField()->text(), QStringLiteral("402"));  // 1.575 * 1016 / 4 = 400.05
  TypeInto(dialog->sizeField(2), QStringLiteral("1/2"));
  dialog->smoothingBox()->click();
  dialog->scaleList()->setCurrentIndex(9);
  DialogButton(dialog.get(), kOk)->click();
  ASSERT_EQ(dialog->result(), QDialog::Accepted);
  const WorkpieceSetupValues& v = dialog->values();
  EXPECT_EQ(v.materialSizeX, 1.575f * 25.4f);
  EXPECT_EQ(v.materialSizeY, 1.181f * 25.4f);
  EXPECT_EQ(v.materialSizeZ, 0.5f * 25.4f);
  EXPECT_EQ(v.scale, 10);
  EXPECT_EQ(v.zSmoothing, 1);
  EXPECT_EQ(v.resolutionChoice, 0);
}

TEST_F(WorkpieceSetupDialogTest, ADecimalCommaIsTakenAsThePoint) {
  Open();
  TypeInto(dialog->sizeField(0), QStringLiteral("40,5"));
  EXPECT_EQ(dialog->sizeField(0)->text(), QStringLiteral("40.5"));
  EXPECT_EQ(Grid(), QStringLiteral("406x302 1.18 MBytes"));
  DialogButton(dialog.get(), kOk)->click();
  ASSERT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(dialog->values().materialSizeX, 40.5f);
}

TEST_F(WorkpieceSetupDialogTest, SizesOutOfRangeAreRefused) {
  Open();
  TypeInto(dialog->sizeField(1), QStringLiteral("0"));
  QString message;
  AnswerNextMessage(&message);
  DialogButton(dialog.get(), kOk)->click();
  EXPECT_EQ(message, QStringLiteral("Please enter a number between 0.01 and 1000."));
  EXPECT_EQ(dialog->focusWidget(), dialog->sizeField(1));
  EXPECT_NE(dialog->result(), QDialog::Accepted);
}

TEST_F(WorkpieceSetupDialogTest, TooLittleMemoryAsksBeforeClosing) {
  physical = 1000000;  // below the 1.17 MBytes of the default block
  Open();
  TypeInto(dialog->sizeField(2), QStringLiteral("12"));
  QString question;
  AnswerNextMessage(&question, QMessageBox::No);
  DialogButton(dialog.get(), kOk)->click();
  EXPECT_EQ(question, QStringLiteral("Not enough memory.\nContinue?"));
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_NE(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(dialog->sizeField(2)->text(), QStringLiteral("12"));  // the values entered stay

  AnswerNextMessage(nullptr, QMessageBox::Yes);
  DialogButton(dialog.get(), kOk)->click();
  ASSERT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(dialog->values().materialSizeZ, 12.0f);

  // Unknown memory asks nothing.
  physical.reset();
  Open();
  DialogButton(dialog.get(), kOk)->click();
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(WorkpieceSetupDialogTest, ToolSetupAndPositionAreKeptUntilOk) {
  Open();
  OnNextModal(
      [](QWidget* modal) {
        auto* tool = qobject_cast<CToolSetupDialog*>(modal);
        ASSERT_NE(tool, nullptr);
        tool->kindButton(kBallEndMill)->click();
        TypeInto(tool->field(ToolSpin::kDiameter), QStringLiteral("6"));
        DialogButton(tool, kOk)->click();
      },
      dialog.get());
  dialog->toolSetupButton()->click();
  OnNextModal(
      [](QWidget* modal) {
        auto* position = qobject_cast<CLoadingPositionDialog*>(modal);
        ASSERT_NE(position, nullptr);
        TypeInto(position->field(0), QStringLiteral("-5"));
        DialogButton(position, kOk)->click();
      },
      dialog.get());
  dialog->positionButton()->click();
  // A cancelled Tool Setup changes nothing.
  OnNextModal([](QWidget* modal) { DialogButton(modal, kCancel)->click(); }, dialog.get());
  dialog->toolSetupButton()->click();

  DialogButton(dialog.get(), kOk)->click();
  ASSERT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(dialog->values().toolKind, kBallEndMill);
  EXPECT_EQ(dialog->values().toolDiameter, 6.0f);
  EXPECT_EQ(dialog->values().originX, -5.0f);
  EXPECT_EQ(dialog->values().originY, 0.0f);
}

TEST_F(WorkpieceSetupDialogTest, CancelHandsNothingBack) {
  WorkpieceSetupValues values = DefaultWorkpiece();
  OnNextModal([](QWidget* modal) {
    auto* setup = qobject_cast<CWorkpieceSetupDialog*>(modal);
    ASSERT_NE(setup, nullptr);
    TypeInto(setup->sizeField(0), QStringLiteral("77"));
    DialogButton(setup, kCancel)->click();
  });
  EXPECT_EQ(RunWorkpieceSetupDialog(nullptr, values, false, store), kDialogCancel);
  EXPECT_EQ(values, DefaultWorkpiece());

  OnNextModal([](QWidget* modal) {
    auto* setup = qobject_cast<CWorkpieceSetupDialog*>(modal);
    ASSERT_NE(setup, nullptr);
    TypeInto(setup->sizeField(0), QStringLiteral("77"));
    DialogButton(setup, kOk)->click();
  });
  EXPECT_EQ(RunWorkpieceSetupDialog(nullptr, values, false, store), kDialogOk);
  EXPECT_EQ(values.materialSizeX, 77.0f);
}

}  // namespace
}  // namespace kelvora
