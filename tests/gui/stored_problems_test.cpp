// What the start-up cannot take from the settings is told once the window is shown.

#include <fstream>

#include "frame_fixture.h"

namespace kelvora {
namespace {

TEST_F(FrameTest, AnUnreadableStoredToolTableIsToldOnceTheWindowIsShown) {
  std::ofstream(ini.toStdString()) << "[TOOL]\nTABLE=not json\n";
  Create();
  prompts.messages.clear();
  frame->TellStoredProblems();
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].rfind("The stored tool table (TOOL/TABLE) cannot be read: ", 0), 0u)
      << prompts.messages[0];
  EXPECT_TRUE(doc->data().toolTable.empty());
  // Written back at exit, the store still holds the table as it was.
  doc->WriteSettings(*store);
  EXPECT_EQ(store->GetString("TOOL", "TABLE", ""), "not json");
}

TEST_F(FrameTest, NothingIsToldWhenTheSettingsRead) {
  Create();
  prompts.messages.clear();
  frame->TellStoredProblems();
  EXPECT_TRUE(prompts.messages.empty());
}

}  // namespace
}  // namespace kelvora
