// The 2D view's middle-button pan and the "Depth Colours" command of the 2D and realistic 3D
// views, in the main frame.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QScrollBar>

#include "app/command_ids.h"
#include "frame_fixture.h"
#include "view3d/kelvora_3d_view.h"

namespace kelvora {
namespace {

class ViewPanDepthTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    Create(kWaitForInstructions);
  }
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), QPointF(view().viewport()->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(view().viewport(), &event);
  }
};

TEST_F(ViewPanDepthTest, TheMiddleButtonScrollsThePicture) {
  frame->resize(300, 250);
  QApplication::processEvents();
  QScrollBar* across = view().horizontalScrollBar();
  QScrollBar* down = view().verticalScrollBar();
  ASSERT_TRUE(across->isVisible());
  across->setValue(40);
  down->setValue(30);
  Mouse(QEvent::MouseButtonPress, {100, 100}, Qt::MiddleButton, Qt::MiddleButton);
  Mouse(QEvent::MouseMove, {90, 95}, Qt::NoButton, Qt::MiddleButton);
  EXPECT_EQ(across->value(), 50);  // the picture follows the pointer
  EXPECT_EQ(down->value(), 35);
  Mouse(QEvent::MouseButtonRelease, {90, 95}, Qt::MiddleButton, Qt::NoButton);
  // After the release a move scrolls nothing.
  Mouse(QEvent::MouseMove, {60, 60}, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(across->value(), 50);
}

TEST_F(ViewPanDepthTest, DepthColoursRecolourTheCutCellsOnly) {
  ASSERT_TRUE(frame->OpenFileInDocument(QString::fromStdString(kExamples + "pocket.prn")));
  Cmd(command::kStartResume)->trigger();
  QApplication::processEvents();
  const PixelBuffer before = view().simulationPicture().picture();
  QAction* depth = Cmd(command::kDepthColors);
  ASSERT_TRUE(depth->isEnabled());
  EXPECT_FALSE(depth->isChecked());
  depth->trigger();
  EXPECT_TRUE(depth->isChecked());
  const PixelBuffer& after = view().simulationPicture().picture();
  ASSERT_EQ(after.width, before.width);
  EXPECT_FALSE(after.bytes == before.bytes);
  // The uncut corner keeps its colour.
  EXPECT_EQ(std::vector<uint8_t>(after.PixelAt(3, 3), after.PixelAt(3, 3) + 3),
            std::vector<uint8_t>(before.PixelAt(3, 3), before.PixelAt(3, 3) + 3));
  depth->trigger();
  EXPECT_TRUE(view().simulationPicture().picture().bytes == before.bytes);
  // With the 3D view shown the command is the realistic drawing's own switch.
  Cmd(command::kView3D)->trigger();
  ASSERT_NE(frame->view3D(), nullptr);
  EXPECT_FALSE(depth->isChecked());
  ASSERT_TRUE(depth->isEnabled());
  const PixelBuffer plain3D = frame->view3D()->picture();
  depth->trigger();
  EXPECT_TRUE(frame->view3D()->depthColors());
  EXPECT_TRUE(depth->isChecked());
  EXPECT_FALSE(frame->view3D()->picture().bytes == plain3D.bytes);
  EXPECT_FALSE(view().depthColors());
}

}  // namespace
}  // namespace kelvora
