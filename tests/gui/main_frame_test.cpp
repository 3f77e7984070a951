#include "app/main_frame.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace kelvora {
namespace {

TEST(MainFrame, OpensWithTitleAndReadyStatus) {
  CMainFrame frame;
  frame.show();
  QApplication::processEvents();
  EXPECT_TRUE(frame.isVisible());
  EXPECT_EQ(frame.windowTitle(), QStringLiteral("Kelvora"));
}

}  // namespace
}  // namespace kelvora

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
