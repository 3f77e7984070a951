#include "dialogs/numeric_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace kelvora {
namespace {

// A field and a neighbour to tab to, in an active window so that focus changes are real.
class NumericEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&window);
    field = new CNumericEdit(&window);
    neighbour = new QLineEdit(&window);
    layout->addWidget(field);
    layout->addWidget(neighbour);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  // Types into the field as a user would: click in, replace everything, Tab away.
  void TypeAndLeave(const QString& typed) {
    field->setFocus(Qt::MouseFocusReason);
    field->selectAll();
    QTest::keyClicks(field, typed);
    ASSERT_EQ(field->text(), typed);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(neighbour->hasFocus());
  }

  QWidget window;
  CNumericEdit* field = nullptr;
  QLineEdit* neighbour = nullptr;
};

TEST_F(NumericEditTest, AClickIntoTheFieldSelectsItsTextAsTabDoes) {
  field->SetDecimals(2);
  field->setText(QStringLiteral("12.5"));
  neighbour->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(neighbour->hasFocus());
  QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(4, field->height() / 2));
  ASSERT_TRUE(field->hasFocus());
  EXPECT_EQ(field->selectedText(), QStringLiteral("12.5"));
  // Typing replaces the value, as after Tab.
  QTest::keyClicks(field, QStringLiteral("7"));
  EXPECT_EQ(field->text(), QStringLiteral("7"));
  // A click into the field that already has the focus puts the caret where it points.
  field->setText(QStringLiteral("12.5"));
  QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(4, field->height() / 2));
  EXPECT_FALSE(field->hasSelectedText());

  QTest::keyClick(field, Qt::Key_Tab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  ASSERT_TRUE(field->hasFocus());
  EXPECT_EQ(field->selectedText(), field->text());
}

TEST_F(NumericEditTest, LeavingTheFieldShowsTheValueOrKeepsTheExpression) {
  struct Case {
    int32_t decimals;
    const char* typed;
    const char* shown;
    const char* error;
  } cases[] = {
      {2, "12.5*2", "25", ""},
      {3, "1/3", "0.333", ""},
      {2, "0.10", "0.1", ""},
      {2, "=7+1", "8", ""},
      {2, "-(2+3)", "-5", ""},
      {2, " 2 * -3 ", "-6", ""},
      {2, "--4", "4", ""},
      {2, "12abc", "12", ""},
      {2, "1e3", "1000", ""},
      {1, ".5", "0.5", ""},
      {0, "3.7", "4", ""},
      {3, "1/8*25.4", "3.175", ""},
      {2, "5/0", "5/0", "divide by 0"},
      {2, "(1+2", "(1+2", ") expected"},
      {2, "abc", "abc", ""},
      {2, "5+", "5+", ""},
      {2, "(", "(", ") expected"},
      {2, "1e400", "1e400", "not a finite number"},
      {2, "\u00bd", "\u00bd", ""},  // a character outside ASCII is no number
  };
  for (const Case& c : cases) {
    field->SetDecimals(c.decimals);
    TypeAndLeave(QString::fromUtf8(c.typed));
    EXPECT_EQ(field->text(), QString::fromUtf8(c.shown)) << c.typed;
    EXPECT_EQ(field->lastError(), QString::fromUtf8(c.error)) << c.typed;
  }
}

TEST_F(NumericEditTest, AnEmptyFieldStaysEmpty) {
  field->setText(QStringLiteral("7"));
  field->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(field, Qt::Key_Backspace);
  ASSERT_EQ(field->text(), QString());
  QTest::keyClick(field, Qt::Key_Tab);
  EXPECT_EQ(field->text(), QString());
  EXPECT_EQ(field->Commit(), 0);
}

TEST_F(NumericEditTest, EveryWayInSelectsTheWholeText) {
  field->SetDecimals(1);  // leaving the field commits it; 120.5 then stays as it is
  field->setText(QStringLiteral("120.5"));
  for (Qt::FocusReason reason : {Qt::TabFocusReason, Qt::MouseFocusReason, Qt::OtherFocusReason}) {
    neighbour->setFocus();
    field->deselect();
    field->setCursorPosition(0);
    field->setFocus(reason);
    EXPECT_EQ(field->selectedText(), QStringLiteral("120.5")) << reason;
    EXPECT_EQ(field->cursorPosition(), 5) << reason;
  }
  // Typing then replaces the value, which is what a user coming back to a field wants.
  QTest::keyClicks(field, QStringLiteral("3*4"));
  QTest::keyClick(field, Qt::Key_Tab);
  EXPECT_EQ(field->text(), QStringLiteral("12"));
}

TEST_F(NumericEditTest, CommitWithTheFocusStillInTheField) {
  // What a dialog does on OK: the expression is evaluated before the number is read.
  field->SetDecimals(2);
  field->setFocus(Qt::MouseFocusReason);
  QTest::keyClicks(field, QStringLiteral("(40-3)/2"));
  EXPECT_EQ(field->Commit(), 1);
  EXPECT_EQ(field->text(), QStringLiteral("18.5"));
  EXPECT_TRUE(field->hasFocus());

  field->setText(QStringLiteral("18.5/0"));
  EXPECT_EQ(field->Commit(), 0);
  EXPECT_EQ(field->text(), QStringLiteral("18.5/0"));
  EXPECT_EQ(field->lastError(), QStringLiteral("divide by 0"));
  EXPECT_EQ(field->Commit(), 0);  // repeated, still failing, still the same text
  field->setText(QStringLiteral("1"));
  EXPECT_EQ(field->Commit(), 1);
  EXPECT_EQ(field->lastError(), QString());
}

TEST_F(NumericEditTest, FocusLostIsSignalledAfterTheCommit) {
  QStringList seen;
  QObject::connect(field, &CNumericEdit::focusLost, [&] { seen << field->text(); });
  field->SetDecimals(2);
  TypeAndLeave(QStringLiteral("2*0.25"));
  EXPECT_EQ(seen, QStringList{QStringLiteral("0.5")});
}

TEST_F(NumericEditTest, AContextMenuOpeningDoesNotCommit) {
  field->setFocus(Qt::MouseFocusReason);
  QTest::keyClicks(field, QStringLiteral("1+"));
  int losses = 0;
  QObject::connect(field, &CNumericEdit::focusLost, [&] { ++losses; });
  QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
  QApplication::sendEvent(field, &popup);
  EXPECT_EQ(field->text(), QStringLiteral("1+"));
  EXPECT_EQ(losses, 0);
  // ... the user pastes the rest from the menu and leaves.
  field->insert(QStringLiteral("1"));
  QTest::keyClick(field, Qt::Key_Tab);
  EXPECT_EQ(field->text(), QStringLiteral("2"));
  EXPECT_EQ(losses, 1);
}

}  // namespace
}  // namespace kelvora
