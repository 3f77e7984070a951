// Reading ahead: a standard G-code program read on a thread of its own must make the very run
// it makes without the thread, whatever ends it: the end of the program, a fault, Stop, a
// step of moves, the move limit or a refused tool, and a resume after the stop.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "recording_fakes.h"
#include "sim/cutting_run.h"
#include "sim/gcode/gcode_tool_table.h"

namespace kelvora {
namespace {

using testing::RunHarness;

class RecordingChanger final : public gcode::ToolChanger {
 public:
  bool ChangeTool(int32_t number, std::string& error) override {
    tools.push_back(number);
    if (number == 9) {
      error = "tool 9 is broken";
      return false;
    }
    return true;
  }
  void RestoreSetupTool() override { tools.push_back(-1); }
  std::vector<int32_t> tools;
};

struct Limits {
  int stopAtCheck = 0;         // the observer's Stop at this check
  int64_t stopAfterMoves = 0;  // Step Move
  int64_t moveLimit = gcode::kDefaultMoveLimit;
};

// Everything a run shows of itself: what the sink and the observer got, the tools changed,
// the result and the resume fields, for the run and a resume of it when it stopped.
struct Seen {
  std::vector<testing::SinkCall> calls;
  std::vector<int> positions;
  std::vector<int32_t> tools;
  std::vector<std::string> ends;
};

std::string EndOf(const CuttingRunResult& r, const CuttingRunState& s) {
  std::string text = std::to_string(r.seconds) + " " + std::to_string(r.movesExecuted) + (r.stopped ? " stopped" : "");
  if (r.gcodeError) text += " fault " + gcode::FormatGcodeError(*r.gcodeError);
  for (const gcode::GcodeError& n : r.gcodeNotices) text += " notice " + gcode::FormatGcodeError(n);
  text += " resume " + std::to_string(s.resumeMoves) + " " + std::to_string(s.resumeRemaining) + " " +
          std::to_string(s.resumeX) + "," + std::to_string(s.resumeY) + "," + std::to_string(s.resumeZ) + " " +
          std::to_string(s.resumeTime);
  return text;
}

Seen RunBothParts(const std::string& program, const Limits& limits, bool readAhead) {
  RunHarness h;
  RecordingChanger changer;
  h.state.ResetForToolPath(1016, static_cast<int32_t>(program.size()));
  h.state.stopAfterMoves = limits.stopAfterMoves;
  h.observer.stopAtCheck = limits.stopAtCheck;
  Seen seen;
  for (int part = 0; part < 2; ++part) {
    CuttingRunRequest request{.workpiece = h.workpiece,
                              .profile = h.profile,
                              .data = program.data(),
                              .length = static_cast<int32_t>(program.size()),
                              .sink = h.sink,
                              .observer = h.observer,
                              .standardGcode = true,
                              .toolChanger = &changer,
                              .gcodeMoveLimit = limits.moveLimit,
                              .gcodeLenient = true,
                              .gcodeSubroutines = {},
                              .gcodeReadAheadBytes = readAhead ? 0 : INT32_MAX};
    const CuttingRunResult result = RunCutting(h.state, request);
    seen.ends.push_back(EndOf(result, h.state));
    if (!result.stopped) break;
    // Start/Resume: the rest of the program, with no more stops.
    h.state.stopAfterMoves = 0;
    h.observer.stopAtCheck = 0;
    h.state.RequestResume(static_cast<int32_t>(program.size()));
  }
  seen.calls = h.sink.calls;
  seen.positions = h.observer.positions;
  seen.tools = changer.tools;
  return seen;
}

// Many plain lines (more than a batch of calls), loops, a subroutine, arcs, a drilling cycle,
// dwells, tool changes and a notice.
std::string MixedProgram(bool fault, bool brokenTool) {
  std::string text = "G21 G90 G17 G94\nG0 Z5\nT1 M6\nG1 F600\n";
  for (int i = 0; i < 6000; ++i) {
    text += "X" + std::to_string((i % 80) * 0.25) + " Y" + std::to_string((i / 80) * 0.25) + " Z-" +
            std::to_string(1 + i % 3) + "\n";
  }
  text += "O100 SUB\nG0 X[#1] Y10\nG2 X[#1+4] Y10 I2 J0\nG0 Z5\nO100 ENDSUB\n";
  text += "#1=2\nO200 WHILE [#1 LT 12]\nO100 CALL [#1]\n#1=[#1+2]\nO200 ENDWHILE\n";
  text += "G0 X20 Y20\nG81 R2 Z-3 X22 Y22\nX24\nG80\nG4 P0.5\nT2 M6\n";
  text += "G0 A1 X5 Y5\n";  // an axis the mill has not: a notice
  if (brokenTool) text += "T9 M6\n";
  if (fault) text += "G1 X[1/0]\n";
  for (int i = 0; i < 3000; ++i) text += "G1 X" + std::to_string(i % 40) + " Y30 Z-2\n";
  text += "M2\n";
  return text;
}

TEST(GcodeReadAhead, TheRunIsTheSameAsWithoutReadingAheadWhateverEndsIt) {
  if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one processor: nothing is read ahead";
  const std::string plain = MixedProgram(false, false);
  const std::string faulty = MixedProgram(true, false);
  const std::string broken = MixedProgram(false, true);
  struct Case {
    const char* what;
    const std::string* program;
    Limits limits;
  };
  const Case cases[] = {
      {"to its end", &plain, {}},
      {"a fault", &faulty, {}},
      {"a refused tool", &broken, {}},
      {"Stop at the first check", &plain, {.stopAtCheck = 1}},
      {"Stop in the first batch", &plain, {.stopAtCheck = 1500}},
      {"Stop after many batches", &plain, {.stopAtCheck = 7000}},
      {"Stop among the arcs and holes", &plain, {.stopAtCheck = 6100}},
      {"Stop just before the fault", &faulty, {.stopAtCheck = 6060}},
      {"Stop before the notice's line", &plain, {.stopAtCheck = 6010}},
      {"a step of one move", &plain, {.stopAfterMoves = 1}},
      {"a step of 4500 moves", &plain, {.stopAfterMoves = 4500}},
      {"a step before the refused tool", &broken, {.stopAfterMoves = 6060}},
      {"the move limit", &plain, {.moveLimit = 5000}},
      {"the move limit before the fault", &faulty, {.moveLimit = 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Seen alone = RunBothParts(*c.program, c.limits, false);
    const Seen ahead = RunBothParts(*c.program, c.limits, true);
    EXPECT_EQ(ahead.ends, alone.ends);
    EXPECT_EQ(ahead.tools, alone.tools);
    EXPECT_EQ(ahead.positions, alone.positions);
    EXPECT_EQ(ahead.calls.size(), alone.calls.size());
    EXPECT_TRUE(ahead.calls == alone.calls);
  }
}

}  // namespace
}  // namespace kelvora
