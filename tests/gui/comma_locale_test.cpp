// Under a locale with a decimal comma (the "de_DE." run of these tests, LC_ALL=de_DE.UTF-8)
// the window shows, reads and stores its numbers with a point, and takes a typed comma as one.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <clocale>
#include <string>

#include "app/command_ids.h"
#include "app/progress_status_bar.h"
#include "dialog_test_support.h"
#include "dialogs/numeric_edit.h"
#include "dialogs/tool_setup_dialog.h"
#include "frame_fixture.h"

namespace kelvora {
namespace {

class CommaLocaleTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    if (QLocale::system().decimalPoint() != QStringLiteral(",")) {
      GTEST_SKIP() << "runs as de_DE.CommaLocaleTest.*, under de_DE.UTF-8";
    }
  }
};

bool HasDecimalComma(const QString& text) { return text.contains(QRegularExpression(QStringLiteral("\\d,\\d"))); }

TEST_F(CommaLocaleTest, TheWindowShowsReadsAndStoresNumbersWithAPoint) {
  // The C library follows the user's locale but for numbers.
  EXPECT_STREQ(std::localeconv()->decimal_point, ".");
  EXPECT_NE(std::string(std::setlocale(LC_MESSAGES, nullptr)).find("de_DE"), std::string::npos);

  Create(kStartCuttingImmediately);
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(kExamples + "pocket.prn")));
  EXPECT_TRUE(frame->windowTitle().contains(QStringLiteral("<X:40.0, Y:30.0, Z:20.0>")))
      << frame->windowTitle().toStdString();
  for (const QLabel* pane : frame->progressStatusBar()->findChildren<QLabel*>()) {
    EXPECT_FALSE(HasDecimalComma(pane->text())) << pane->text().toStdString();
  }

  // Tool Setup shows the default engraving tool's 0.32 and 24.2 as they are, and takes 0,25.
  QString width, angle;
  testing::OnNextModal([&](QWidget* modal) {
    auto* tool = qobject_cast<CToolSetupDialog*>(modal);
    ASSERT_NE(tool, nullptr);
    width = tool->field(ToolSpin::kWidth)->text();
    angle = tool->field(ToolSpin::kAngle)->text();
    tool->kindButton(kEngravingTool)->click();
    testing::TypeInto(tool->field(ToolSpin::kWidth), QStringLiteral("0,25"));
    testing::DialogButton(tool, QDialogButtonBox::Ok)->click();
  });
  Cmd(command::kToolSetup)->trigger();
  EXPECT_EQ(width, QStringLiteral("0.32"));
  EXPECT_EQ(angle, QStringLiteral("24.2"));
  EXPECT_EQ(doc->data().profile.tipDiameter, 0.25f);

  // The settings file keeps "%f" with a point, for every later start and for kelvora-cli.
  prompts.saveAnswers = {SaveChangesAnswer::kNo};
  ASSERT_TRUE(frame->close());
  store->Sync();
  QFile file(ini);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString stored = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(stored.contains(QStringLiteral("CONEW=0.250000"))) << stored.toStdString();
  EXPECT_FALSE(stored.contains(QRegularExpression(QStringLiteral("=-?\\d+,\\d{6}\\b")))) << stored.toStdString();
}

}  // namespace
}  // namespace kelvora
