// The 3D view inside the main frame: switching to it and back, its commands, a run in the 2D
// view drawn when the 3D view is shown again, and its end with the document.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QStackedWidget>
#include <memory>

#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/progress_status_bar.h"
#include "dialog_test_support.h"
#include "dialogs/light_setup_dialog.h"
#include "dialogs/numeric_edit.h"
#include "frame_fixture.h"
#include "render3d/draw3d.h"
#include "render3d/view_mouse.h"
#include "view2d/kelvora_view.h"
#include "view3d/drawing_size_dialog.h"
#include "view3d/kelvora_3d_view.h"

namespace kelvora {
namespace {

// The frame waits for Start/Resume, so that opening a file cuts nothing by itself.
class Frame3DTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    Create(kWaitForInstructions);
    store->SetInt("3D", "REND", 33);  // the quick rendering these tests check
  }
  QAction* Command(int id) { return Cmd(id); }
};

TEST_F(Frame3DTest, TheViewIsMadeOnceShownInPlaceOfThe2DViewAndKeptWhileHidden) {
  EXPECT_EQ(frame->view3D(), nullptr);
  EXPECT_FALSE(Command(command::kFitToScreen)->isEnabled());
  Command(command::kView3D)->trigger();
  CKelvora3DView* view = frame->view3D();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(frame->show3D());
  EXPECT_TRUE(Command(command::kView3D)->isChecked());
  EXPECT_TRUE(view->isVisible());
  EXPECT_FALSE(frame->view()->isVisible());
  // Fitted to the window and drawn with the default quick rendering.
  EXPECT_EQ(view->picture().width, view->viewport()->width());
  EXPECT_EQ(view->picture().height, view->viewport()->height());
  EXPECT_EQ(frame->progressStatusBar()->coordinateText(), QStringLiteral("X: 60, Z:-45, zoom:1.00"));
  EXPECT_FALSE(frame->progressStatusBar()->viewPanesEnabled());
  EXPECT_TRUE(Command(command::kConfirmQuick)->isChecked());
  EXPECT_TRUE(Command(command::kMouseRotation)->isChecked());
  // The 2D view's run commands do not reach it meanwhile.
  EXPECT_FALSE(Command(command::kEstimate)->isEnabled());

  Command(command::kMouseZoom)->trigger();
  EXPECT_EQ(view->mouseTool(), kMouseToolZoom);
  EXPECT_TRUE(Command(command::kMouseZoom)->isChecked());
  Command(command::kFitToScreen)->trigger();
  const Camera fitted = view->camera();
  EXPECT_NE(fitted.viewZoom, 1.0f);
  const std::vector<uint8_t> picture = view->picture().bytes;

  Command(command::kView3D)->trigger();
  EXPECT_FALSE(frame->show3D());
  EXPECT_TRUE(frame->view()->isVisible());
  EXPECT_EQ(frame->view3D(), view);
  EXPECT_EQ(frame->progressStatusBar()->coordinateText(), QString());
  EXPECT_TRUE(frame->progressStatusBar()->viewPanesEnabled());
  // Shown again: the same camera and picture; the mouse tool back to rotation.
  Command(command::kView3D)->trigger();
  EXPECT_EQ(frame->view3D(), view);
  EXPECT_EQ(view->camera().viewZoom, fitted.viewZoom);
  EXPECT_EQ(view->picture().bytes, picture);
  EXPECT_EQ(view->mouseTool(), kMouseToolRotate);

  // "2D Simulation" leaves the 3D view too.
  Command(command::kPlanView)->trigger();
  EXPECT_FALSE(frame->show3D());
  EXPECT_TRUE(frame->view()->IsPlanView());
}

TEST_F(Frame3DTest, ARunInThe2DViewIsDrawnWhenThe3DViewIsShownAgain) {
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(kExamples + "pocket.prn")));
  Command(command::kView3D)->trigger();
  CKelvora3DView* view = frame->view3D();
  ASSERT_NE(view, nullptr);
  view->ChooseConfirmationMode(kConfirmDetail);
  const std::vector<uint8_t> uncut = view->picture().bytes;
  Command(command::kView3D)->trigger();
  Command(command::kStartResume)->trigger();
  ASSERT_FALSE(frame->view()->lastRun().stopped);
  Command(command::kView3D)->trigger();
  EXPECT_EQ(view->lastOutcome(), RenderOutcome::kComplete);
  EXPECT_NE(view->picture().bytes, uncut);
  EXPECT_TRUE(app.idle());
  EXPECT_TRUE(Command(command::kConfirmDetail)->isChecked());

  // Opening a file ends the 3D view with the document it showed; it writes its settings.
  prompts.saveAnswers.push_back(SaveChangesAnswer::kNo);
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(kExamples + "engrave.prn")));
  EXPECT_EQ(frame->view3D(), nullptr);
  EXPECT_FALSE(frame->show3D());
  EXPECT_TRUE(frame->view()->isVisible());
  EXPECT_EQ(store->GetInt("3D", "REND", 0), 64 | 1);
  Command(command::kView3D)->trigger();
  ASSERT_NE(frame->view3D(), nullptr);
  EXPECT_EQ(frame->view3D()->camera().viewZoom, 1.0f);
  EXPECT_EQ(frame->view3D()->renderingFlags(), 65);
}

TEST_F(Frame3DTest, TheLightDraggedInThe3DViewShowsInThe2DView) {
  Command(command::kView3D)->trigger();
  CKelvora3DView* view = frame->view3D();
  const std::vector<uint8_t> before = frame->view()->simulationPicture().picture().bytes;
  QWidget* surface = view->viewport();
  const QPoint a(100, 100), b(160, 130);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(a), QPointF(surface->mapToGlobal(a)), Qt::RightButton,
                    Qt::RightButton, Qt::NoModifier);
  QMouseEvent move(QEvent::MouseMove, QPointF(b), QPointF(surface->mapToGlobal(b)), Qt::NoButton, Qt::RightButton,
                   Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(b), QPointF(surface->mapToGlobal(b)), Qt::RightButton,
                      Qt::NoButton, Qt::NoModifier);
  const uint64_t revision = doc->revision();
  for (QMouseEvent* event : {&press, &move, &release}) QApplication::sendEvent(surface, event);
  EXPECT_EQ(doc->revision(), revision + 1);
  Command(command::kView3D)->trigger();
  EXPECT_NE(frame->view()->simulationPicture().picture().bytes, before);
}

TEST_F(Frame3DTest, TheSettingsCommandsDrawThe3DViewWhileItIsShown) {
  Command(command::kView3D)->trigger();
  CKelvora3DView* view = frame->view3D();
  ASSERT_NE(view, nullptr);
  const std::vector<uint8_t> before = view->picture().bytes;

  // "Specify Size" through its dialog, the fields taking expressions.
  testing::OnNextModal([](QWidget* modal) {
    auto* dialog = qobject_cast<CDrawingSizeDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    // A text that is no number is refused and the dialog stays.
    testing::TypeInto(dialog->widthField(), QStringLiteral("wide"));
    QString message;
    testing::AnswerNextMessage(&message, QMessageBox::Ok, dialog);
    testing::DialogButton(dialog, QDialogButtonBox::Ok)->click();
    EXPECT_EQ(message, QStringLiteral("Please enter an integer."));
    EXPECT_TRUE(dialog->isVisible());
    testing::TypeInto(dialog->widthField(), QStringLiteral("100*2"));
    testing::TypeInto(dialog->heightField(), QStringLiteral("150"));
    testing::DialogButton(dialog, QDialogButtonBox::Ok)->click();
  });
  Command(command::kSpecifySize)->trigger();
  EXPECT_EQ(view->picture().width, 200);
  EXPECT_EQ(view->picture().height, 150);
  EXPECT_FALSE(view->drawingSize().fit());
  Command(command::kFitToWindow)->trigger();
  EXPECT_EQ(view->picture().bytes, before);

  // "Light-source Setup": nothing changed, nothing drawn; a new threshold draws the 3D view.
  const uint64_t revision = doc->revision();
  testing::OnNextModal([](QWidget* modal) { testing::DialogButton(modal, QDialogButtonBox::Ok)->click(); });
  Command(command::kLightSetup)->trigger();
  EXPECT_EQ(doc->revision(), revision);
  testing::OnNextModal([](QWidget* modal) {
    auto* light = qobject_cast<CLightSetupDialog*>(modal);
    ASSERT_NE(light, nullptr);
    testing::TypeInto(light->field(CLightSetupDialog::kThreshold), QStringLiteral("500"));
    testing::DialogButton(light, QDialogButtonBox::Ok)->click();
  });
  Command(command::kLightSetup)->trigger();
  EXPECT_EQ(doc->data().shadingThreshold, 500);
  EXPECT_NE(view->picture().bytes, before);
  EXPECT_TRUE(frame->show3D());
}

}  // namespace
}  // namespace kelvora
