// The record of which move lowered each cell last: against the cells watched move by move, on
// one thread and several, in the normal form and the accounting form, and what it knows when
// it is switched on after the block was cut.

#include "sim/cut_line_record.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "session/cutting_session.h"
#include "sim/line_counter.h"
#include "small_block_session.h"

namespace kelvora {
namespace {

// Standard G-code over a 20 x 20 x 5 mm block (402 x 402 cells) with a 3 mm end mill: passes
// that cross each other at two depths, an arc (several straight moves of one line), a plunge
// and a move that stays where the plunge left the tool, which lowers nothing.
const std::string kPath =
    "G21 G90\n"           // 1
    "G0 Z2\n"             // 2
    "G0 X2 Y2\n"          // 3
    "G1 Z-1 F300\n"       // 4
    "G1 X18\n"            // 5
    "G1 Y18\n"            // 6
    "G1 X2 Y2\n"          // 7
    "G1 Z-2\n"            // 8
    "G1 X10 Y2\n"         // 9
    "G2 X10 Y18 I0 J8\n"  // 10
    "G1 X2 Y18 Z-1\n"     // 11
    "G1 X18 Y18\n"        // 12
    "G0 Z2\n"             // 13
    "G0 X5 Y12\n"         // 14
    "G1 Z-3\n"            // 15
    "G1 X5 Y12 Z-3\n"     // 16
    "G1 X18 Y2 Z-1\n"     // 17
    "G0 Z2\n";            // 18

class Harness : public testing::SmallBlockSession {
 public:
  explicit Harness(int32_t threads) : SmallBlockSession(threads) {
    Load(kPath, true);
    session_.InitialiseForDocument(prompts_);
  }

  CuttingSession& session() { return session_; }
  const DocumentData& data() const { return doc_.data(); }
  CuttingRunResult Cut() { return session_.StartResumeCutting(observer_); }
  void Redo() { session_.RedoCutting(prompts_); }

  // The line of every cell from the record, 0 where it names none.
  std::vector<int32_t> RecordedLines() const {
    const Workpiece& w = data().workpiece;
    std::vector<int32_t> lines(w.heights.size(), 0);
    for (int32_t y = 0; y < w.matY; ++y) {
      for (int32_t x = 0; x < w.matX; ++x) {
        if (const std::optional<FilePlace> place = session_.LastCutPlace({x, y})) {
          lines[static_cast<size_t>(x) + static_cast<size_t>(y) * w.matX] = place->line;
        }
      }
    }
    return lines;
  }

  // The same lines found the slow way: one move at a time, every cell compared before and
  // after it, each lowered cell given the line of the command being cut.
  std::vector<int32_t> WatchedLines() {
    session_.SetAnimateCutting(true);
    const Workpiece& w = data().workpiece;
    std::vector<int32_t> lines(w.heights.size(), 0);
    LineCounter counter(data().toolPathBuffer.data(), static_cast<int32_t>(data().toolPathBuffer.size()));
    for (int guard = 0; guard < 10000 && (guard == 0 || session_.CanStartResume()); ++guard) {
      const std::vector<float> before = w.heights;
      session_.StepMove(observer_);
      const std::optional<int32_t> offset = session_.CurrentCommandOffset();
      for (size_t n = 0; n < before.size(); ++n) {
        if (w.heights[n] < before[n]) lines[n] = counter.LineOf(*offset);
      }
    }
    return lines;
  }
};

TEST(CutLineRecord, NamesTheLastMoveInProgramOrderThatLoweredEachCell) {
  Harness watched(1);
  const std::vector<int32_t> expected = watched.WatchedLines();
  const std::vector<float> plainHeights = watched.data().workpiece.heights;
  // Lines own cells: the arc's, and line 17's, which cuts across the cells of earlier lines.
  ASSERT_GT(std::count(expected.begin(), expected.end(), 17), 0);
  ASSERT_GT(std::count(expected.begin(), expected.end(), 10), 0);
  ASSERT_EQ(std::count(expected.begin(), expected.end(), 16), 0);  // where line 15 left the tool
  const struct {
    const char* name;
    int32_t threads;
    bool accounting;
    bool animate;
  } cases[] = {
      {"one thread", 1, false, false},
      {"four threads", 4, false, false},
      {"animated", 4, false, true},
      {"accounting", 4, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness run(c.threads);
    run.session().RecordCutLines(true);
    run.session().SetAccounting(c.accounting);
    run.session().SetAnimateCutting(c.animate);
    run.Cut();
    EXPECT_TRUE(run.session().cutLinesComplete());
    EXPECT_EQ(run.RecordedLines(), expected);
    // The marking loops cut as the quick ones do, bit for bit.
    EXPECT_EQ(run.data().workpiece.heights, plainHeights);
  }
}

TEST(CutLineRecord, KnowsWhetherItSawEveryCutOfTheBlock) {
  Harness h(4);
  // Off, nothing is named.
  h.Cut();
  EXPECT_FALSE(h.session().LastCutPlace({120, 40}).has_value());
  EXPECT_FALSE(h.session().cutLinesComplete());
  // Switched on after the cut: the earlier cuts are not known.
  h.session().RecordCutLines(true);
  EXPECT_FALSE(h.session().cutLinesComplete());
  EXPECT_FALSE(h.session().LastCutPlace({120, 40}).has_value());
  // Redo Cutting returns to the block before the tool path: from there the record is whole.
  h.Redo();
  EXPECT_TRUE(h.session().cutLinesComplete());
  h.Cut();
  EXPECT_TRUE(h.session().cutLinesComplete());
  ASSERT_TRUE(h.session().LastCutPlace({120, 40}).has_value());
  EXPECT_EQ(h.session().LastCutPlace({120, 40})->line, 9);  // the second pass along Y2, a millimetre deeper
  // A cell no move reached, and cells off the grid, have no line.
  EXPECT_FALSE(h.session().LastCutPlace({398, 200}).has_value());
  EXPECT_FALSE(h.session().LastCutPlace({-1, 0}).has_value());
  EXPECT_FALSE(h.session().LastCutPlace({0, 402}).has_value());
  // Running the whole path again over the cut block keeps what the first pass recorded.
  h.Cut();
  EXPECT_EQ(h.session().LastCutPlace({120, 40})->line, 9);
  // Off again: the memory is given back and nothing is named.
  h.session().RecordCutLines(false);
  EXPECT_FALSE(h.session().LastCutPlace({120, 40}).has_value());
}

TEST(CutLineRecord, TakesOnlyTheBandsOfRowsACutReaches) {
  CutLineRecord record;
  record.Reset(100, 70);  // five bands, the last one short
  EXPECT_EQ(record.bandsTaken(), 0u);
  EXPECT_EQ(record.MarkAt(5, 5), 0u);
  uint32_t* row = record.Row(17);
  ASSERT_NE(row, nullptr);
  row[3] = 42;
  EXPECT_EQ(record.MarkAt(3, 17), 42u);
  EXPECT_EQ(record.MarkAt(3, 16), 0u);  // same band, another row
  EXPECT_EQ(record.bandsTaken(), 1u);
  ASSERT_NE(record.Row(69), nullptr);
  EXPECT_EQ(record.Row(70), nullptr);
  EXPECT_EQ(record.Row(-1), nullptr);
  EXPECT_EQ(record.bandsTaken(), 2u);
  EXPECT_TRUE(record.Fits(100, 70));
  EXPECT_FALSE(record.lost());
  record.Reset(100, 70);
  EXPECT_EQ(record.bandsTaken(), 0u);
  EXPECT_EQ(record.MarkAt(3, 17), 0u);
}

}  // namespace
}  // namespace kelvora
