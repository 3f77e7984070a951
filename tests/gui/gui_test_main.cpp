#include <gtest/gtest.h>

#include <QApplication>

#include "app/kelvora_app.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // As the program makes it: under a comma locale the tests see what a German user sees.
  kelvora::CQtApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
