// The interpreters' word on every move: feed or rapid, and how far the stream was read; and
// the line numbers that such a place turns into.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording_fakes.h"
#include "sim/line_counter.h"

namespace kelvora {
namespace {

// Records, for every move handed over, the kind declared last.
class KindRecordingSink : public testing::RecordingSink {
 public:
  void NextMove(MoveKind kind, int32_t bytesRead) override {
    kind_ = kind;
    declared.push_back(bytesRead);
  }
  void Move(const StraightMove& move) override {
    RecordingSink::Move(move);
    kinds.push_back(kind_ == MoveKind::kRapid ? 'R' : 'F');
  }
  void Stamp(int32_t x, int32_t y, float z) override {
    RecordingSink::Stamp(x, y, z);
    kinds.push_back(kind_ == MoveKind::kRapid ? 'r' : 'f');  // plunges
  }

  std::string kinds;
  std::vector<int32_t> declared;

 private:
  MoveKind kind_ = MoveKind::kFeed;
};

TEST(MoveKind, EachInterpreterTellsRapidMovesFromFeedMoves) {
  struct Case {
    const char* bytes;
    const char* kinds;  // per sink call: R/F moves, r/f plunges
  } const cases[] = {
      // NC: G0 and G00 are rapid until G1, G2 or G3; other G codes leave the mode alone; a G
      // after the axis words of its line takes effect with the next group.
      {"%\nX1.\nG0 X2.\nX3.\nG90 X4.\nG1 X5.\nG00 X6.\nG2 X7.\nX8. G0\nX9.\n", "FRRRFRFFR"},
      // Plotter: pen-up moves are rapid, pen-down moves and their plunges (one per pair) feed.
      {"IN;PU100,0;PD200,0;PU300,0;PD400,0,500,0;", "RfFRfFfF"},
      // The Z-command set has no rapid moves.
      {";;^IN;Z0,0,0;Z100,0,-10;", "FF"},
  };
  for (const Case& c : cases) {
    testing::RunHarness harness;
    KindRecordingSink sink;
    CuttingRunRequest request{.workpiece = harness.workpiece,
                              .profile = harness.profile,
                              .data = c.bytes,
                              .length = static_cast<int32_t>(std::string(c.bytes).size()),
                              .sink = sink,
                              .observer = harness.observer};
    RunCutting(harness.state, request);
    EXPECT_EQ(sink.kinds, c.kinds) << c.bytes;
    // Places are declared in stream order.
    for (size_t i = 1; i < sink.declared.size(); ++i) EXPECT_LE(sink.declared[i - 1], sink.declared[i]) << c.bytes;
  }
}

TEST(LineCounter, LinesEndAtLineFeedsAndLoneCarriageReturns) {
  const std::string text = "ab\ncd\r\nef\rgh\n\nij";
  LineCounter lines(text.data(), static_cast<int32_t>(text.size()));
  struct {
    int32_t offset;
    int32_t line;
  } const cases[] = {{0, 1},  {2, 1},  {3, 2},  {5, 2},  {6, 2},  {7, 3},  {9, 3},
                     {10, 4}, {12, 4}, {13, 5}, {14, 6}, {15, 6}, {99, 6}, {-4, 1}};
  // Asked out of order too: the counter starts again when it must.
  for (const auto& c : cases) EXPECT_EQ(lines.LineOf(c.offset), c.line) << c.offset;
  for (const auto& c : cases) EXPECT_EQ(LineCounter(text.data(), 16).LineOf(c.offset), c.line) << c.offset;

  // A command that ends with its line feed stays on its line; the place names that byte.
  EXPECT_EQ(lines.PlaceOfCommand(3, 3), (FilePlace{2, 5}));
  EXPECT_EQ(lines.PlaceOfCommand(0, 0), (FilePlace{1, 0}));
  EXPECT_EQ(lines.PlaceOfCommand(10, 100), (FilePlace{6, 15}));
}

}  // namespace
}  // namespace kelvora
