// The settings the main frame keeps: its placement, the recent-file list and the path handed
// over by a further start of the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "doc/shell/hand_over.h"
#include "doc/shell/recent_files.h"
#include "doc/shell/window_placement.h"

namespace kelvora {
namespace {

// Up to a width of 800 the rectangle is the work area less 16 on each side, so 100,20,740,500
// gives 116,36,724,484. Above that it is fixed. The second and third cases differ only in width,
// 801 against 800, and show where the change lies.
TEST(WindowPlacement, DefaultRectangleForTheWorkArea) {
  EXPECT_EQ(DefaultWindowRect({0, 0, 1024, 768}), (IntRect{16, 16, 832, 632}));
  EXPECT_EQ(DefaultWindowRect({0, 0, 801, 600}), (IntRect{16, 16, 832, 632}));
  EXPECT_EQ(DefaultWindowRect({0, 0, 800, 600}), (IntRect{16, 16, 784, 584}));
  EXPECT_EQ(DefaultWindowRect({100, 20, 740, 500}), (IntRect{116, 36, 724, 484}));
}

// With these defaults the left edge goes no further than 816 and the top no further than 616. A
// rectangle beyond that is moved, not cut: 900 to 1300 becomes 816 to 1216, still 400 wide. A top
// of exactly 616 stays, even with the bottom at 900.
TEST(WindowPlacement, StoredPlacementIsPulledBackOntoTheScreen) {
  const IntRect defaults{16, 16, 832, 632};
  const struct {
    const char* name;
    IntRect stored;
    IntRect expected;
  } cases[] = {
      {"inside", {40, 50, 640, 450}, {40, 50, 640, 450}},
      {"too far right", {900, 50, 1300, 450}, {816, 50, 1216, 450}},
      {"too far down", {40, 616, 640, 900}, {40, 616, 640, 900}},
      {"below the bottom", {40, 700, 640, 1000}, {40, 616, 640, 916}},
      {"both", {2000, 2000, 2100, 2100}, {816, 616, 916, 716}},
  };
  for (const auto& c : cases) {
    MemorySettingsStore store;
    WriteWindowPlacement(store, {c.stored, false});
    const WindowPlacement read = ReadWindowPlacement(store, defaults);
    EXPECT_EQ(read.normal, c.expected) << c.name;
    EXPECT_FALSE(read.maximized) << c.name;
  }
  // Without stored keys the given defaults are used, not maximised.
  MemorySettingsStore empty;
  EXPECT_EQ(ReadWindowPlacement(empty, defaults), (WindowPlacement{defaults, false}));
}

// The state is stored as a show command, and the normal rectangle is stored beside it even when
// the window is maximised. The second write must replace the maximised state.
TEST(WindowPlacement, MaximisedStateRoundTrips) {
  MemorySettingsStore store;
  WriteWindowPlacement(store, {{10, 20, 500, 400}, true});
  EXPECT_EQ(store.GetInt("WINDOW", "MAXMIZE", 0), kShowMaximized);
  EXPECT_EQ(store.GetInt("WINDOW", "RIGHT", 0), 500);
  EXPECT_EQ(ReadWindowPlacement(store, {16, 16, 832, 632}), (WindowPlacement{{10, 20, 500, 400}, true}));
  WriteWindowPlacement(store, {{10, 20, 500, 400}, false});
  EXPECT_EQ(store.GetInt("WINDOW", "MAXMIZE", 0), kShowNormal);
}

// Nine additions leave f9 down to f3. Adding f5 again moves it to the front without making an
// eighth entry, and an empty path is not added.
TEST(RecentFiles, NewestFirstWithoutDuplicatesAndAtMostSeven) {
  RecentFileList list;
  for (int i = 1; i <= 9; ++i) list.Add("/work/f" + std::to_string(i) + ".prn");
  list.Add("/work/f5.prn");
  list.Add("");
  ASSERT_EQ(list.paths().size(), 7u);
  EXPECT_EQ(list.paths().front(), "/work/f5.prn");
  EXPECT_EQ(list.paths()[1], "/work/f9.prn");
  EXPECT_EQ(list.paths().back(), "/work/f3.prn");

  MemorySettingsStore store;
  list.Write(store);
  EXPECT_EQ(store.GetString("Recent File List", "File1", ""), "/work/f5.prn");
  // An index beyond the end removes nothing, so six paths remain.
  list.Remove(0);
  list.Remove(10);
  list.Write(store);
  RecentFileList read;
  read.Read(store);
  EXPECT_EQ(read.paths(), list.paths());
  EXPECT_EQ(read.paths().size(), 6u);
  // The first write filled File7. The shorter list must overwrite it with an empty text, or the
  // removed path would come back; the default "x" would show if the key were missing.
  EXPECT_EQ(store.GetString("Recent File List", "File7", "x"), "");
}

// Taking a path moves it from the store to pending and empties the key, so the same offer is not
// taken twice. The result is true as long as pending holds a path, even when nothing new was
// taken.
TEST(HandOver, ThePathIsTakenOnceAndTheKeyEmptied) {
  MemorySettingsStore store;
  std::string pending;
  EXPECT_FALSE(TakeOfferedPath(store, pending));
  OfferPathToRunningInstance(store, "relative/part.prn");
  EXPECT_TRUE(TakeOfferedPath(store, pending));
  EXPECT_EQ(pending, "relative/part.prn");
  EXPECT_EQ(store.GetString("COMMON", "FILEPATH", "x"), "");
  // A second offer waits in the store while the first is still pending.
  OfferPathToRunningInstance(store, "second.prn");
  EXPECT_TRUE(TakeOfferedPath(store, pending));
  EXPECT_EQ(pending, "relative/part.prn");
  EXPECT_EQ(store.GetString("COMMON", "FILEPATH", ""), "second.prn");
}

// Only a relative name gets the current folder in front. An absolute or empty name stays as given,
// and the byte 0xe9, which is not valid UTF-8 here, passes through unchanged.
TEST(HandOver, AFurtherStartMakesTheNameAbsoluteInItsOwnFolder) {
  const std::string folder = std::filesystem::current_path().string();
  struct Case {
    std::string given;
    std::string handed;
  };
  const std::vector<Case> cases = {
      {"part.prn", folder + "/part.prn"},
      // Kept as written: the kernel resolves ".." from the same folder either way.
      {"../up/part.prn", folder + "/../up/part.prn"},
      {"/abs/part.prn", "/abs/part.prn"},
      {"caf\xe9.prn", folder + "/caf\xe9.prn"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(AbsoluteHandOverPath(c.given), c.handed) << c.given;
}

}  // namespace
}  // namespace kelvora
