#pragma once
// A motion sink that records what a standard G-code program does, and a helper that runs a
// program text through the interpreter with it.

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "sim/gcode/gcode_interpreter.h"

namespace kelvora::gcode::testing {

struct RecordedMove {
  Point3 to;
  double speed = 0.0;
};

class RecordingMotionSink : public MotionSink {
 public:
  bool Move(const Point3& to, double speed) override {
    moves.push_back({to, speed});
    return stopAfterMoves > 0 && static_cast<int64_t>(moves.size()) >= stopAfterMoves;
  }
  void Dwell(double seconds) override { dwells.push_back(seconds); }
  bool ChangeTool(int32_t number, std::string& error) override {
    tools.push_back(number);
    if (refuseTool >= 0 && number == refuseTool) {
      error = "tool refused";
      return false;
    }
    return true;
  }
  void LineStarted(int32_t offset, int32_t) override { lineOffsets.push_back(offset); }
  bool Poll() override {
    ++polls;
    return stopAtPoll > 0 && polls >= stopAtPoll;
  }

  std::vector<RecordedMove> moves;
  std::vector<double> dwells;
  std::vector<int32_t> tools;
  std::vector<int32_t> lineOffsets;
  int64_t polls = 0;
  int64_t stopAfterMoves = 0;
  int64_t stopAtPoll = 0;
  int32_t refuseTool = -1;
};

struct ProgramRun {
  GcodeOutcome outcome;
  RecordingMotionSink sink;
  Point3 end;
};

// Runs `text` (upper-cased first, as the loader does) from home (0, 0, 0). The cases are
// fragments, so an M2 is appended as their end unless `asWritten` runs the text as a whole file.
inline ProgramRun RunProgram(std::string text, int64_t lineLimit = kDefaultLineLimit, bool lenient = false,
                             bool asWritten = false) {
  if (!asWritten) text += text.empty() || text.back() == '\n' ? "M2\n" : "\nM2\n";
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  ProgramRun run;
  GcodeOptions options;
  options.lineLimit = lineLimit;
  options.lenient = lenient;
  options.motion.rapidSpeed = 50.0;
  GcodeInterpreter interpreter(text.data(), static_cast<int32_t>(text.size()), options, run.sink);
  run.outcome = interpreter.Run();
  run.end = interpreter.position();
  return run;
}

inline bool Near(const Point3& a, const Point3& b, double tolerance = 1e-9) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

}  // namespace kelvora::gcode::testing
