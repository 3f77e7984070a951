// Cutter radius compensation of the standard G-code reader against the controller's own
// interpreter. Each expected path is the list of moves rs274 prints for the program
// (`rs274 -t tools.tbl -g program.ngc`, with a table of "T1 P1 D0.2362205 Z+0" and
// "T2 P2 D0.1574803 Z+0": rs274 on its own reads the table's diameters in inches, so these
// are the 6 mm and 4 mm tools below), written with 4 decimals in the program's unit:
//   R x y z / F x y z         a rapid or feed move to x, y, z
//   A e1 e2 c1 c2 turn e3     an arc in the plane's coordinates (XY: x, y; ZX: z, x) to e1, e2
//                             about c1, c2, turning `turn` times (+ counter-clockwise), e3 the
//                             third axis at its end
// Moves to where the tool already is are left out, as the interpreter leaves them out.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "sim/gcode/gcode_interpreter.h"

namespace kelvora::gcode {
namespace {

constexpr double kPi = 3.14159265358979323846;
// rs274 prints 4 decimals; the points made from them carry that rounding.
constexpr double kPrinted = 2e-4;

struct SeenMove {
  Point3 to;
  bool rapid = false;
};

class PathSink : public MotionSink {
 public:
  bool Move(const Point3& to, double) override {
    moves.push_back({to, false});
    return false;
  }
  bool RapidMove(const Point3& to, double) override {
    moves.push_back({to, true});
    return false;
  }
  void Dwell(double seconds) override { dwells.push_back({moves.size(), seconds}); }
  bool ChangeTool(int32_t, std::string&) override { return true; }
  void LineStarted(int32_t, int32_t) override {}
  bool Poll() override { return false; }

  std::vector<SeenMove> moves;
  std::vector<std::pair<size_t, double>> dwells;  // moves made before it, seconds
};

struct PathRun {
  GcodeOutcome outcome;
  PathSink sink;
};

ToolTable TwoTools() {
  ToolTable table;
  table[1].diameter = 6.0f;
  table[2].diameter = 4.0f;
  return table;
}

PathRun RunWith(const std::string& program, const ToolTable* table, double setupDiameter = 3.0) {
  PathRun run;
  GcodeOptions options;
  options.toolTable = table;
  options.setupToolDiameter = setupDiameter;
  GcodeInterpreter interpreter(program.data(), static_cast<int32_t>(program.size()), options, run.sink);
  run.outcome = interpreter.Run();
  return run;
}

double Axis(const Point3& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

// Checks that the moves of `run` follow `expected` (see the top of the file): every straight
// move one move to its end, every arc chords that end on its end, stay on its circle and turn
// its way through its angle. `unit` mm per program unit; `zx`: arcs in the ZX plane.
void ExpectPath(const PathRun& run, const std::string& expected, double unit, bool zx, const std::string& what) {
  const int u = zx ? 2 : 0, v = zx ? 0 : 1, w = zx ? 1 : 2;
  const double tolerance = kPrinted * unit;
  const auto& moves = run.sink.moves;
  size_t next = 0;
  Point3 at{};
  std::istringstream in(expected);
  std::string item;
  int index = 0;
  while (std::getline(in, item, ';')) {
    std::istringstream words(item);
    char kind = 0;
    words >> kind;
    SCOPED_TRACE(what + ": expected move " + std::to_string(index++) + " (" + item + ")");
    if (kind == 'R' || kind == 'F') {
      Point3 to;
      words >> to.x >> to.y >> to.z;
      to = {to.x * unit, to.y * unit, to.z * unit};
      ASSERT_LT(next, moves.size());
      EXPECT_NEAR(moves[next].to.x, to.x, tolerance);
      EXPECT_NEAR(moves[next].to.y, to.y, tolerance);
      EXPECT_NEAR(moves[next].to.z, to.z, tolerance);
      EXPECT_EQ(moves[next].rapid, kind == 'R');
      at = moves[next++].to;
      continue;
    }
    ASSERT_EQ(kind, 'A');
    double e1, e2, c1, c2, e3;
    int turn;
    words >> e1 >> e2 >> c1 >> c2 >> turn >> e3;
    e1 *= unit, e2 *= unit, c1 *= unit, c2 *= unit, e3 *= unit;
    // The angle the arc turns from where the tool is, as the controller measures it.
    double a = std::atan2(Axis(at, v) - c2, Axis(at, u) - c1), b = std::atan2(e2 - c2, e1 - c1);
    double sweep;
    if (turn > 0) {
      if (b <= a) b += 2 * kPi;
      sweep = b - a + (turn - 1) * 2 * kPi;
    } else {
      if (a <= b) a += 2 * kPi;
      sweep = b - a + (turn + 1) * 2 * kPi;
    }
    const double r0 = std::hypot(Axis(at, u) - c1, Axis(at, v) - c2), r1 = std::hypot(e1 - c1, e2 - c2);
    double turned = 0.0;
    double last = std::atan2(Axis(at, v) - c2, Axis(at, u) - c1);
    for (;;) {
      ASSERT_LT(next, moves.size()) << "the arc does not reach its end";
      const Point3& p = moves[next++].to;
      EXPECT_FALSE(moves[next - 1].rapid);
      const double r = std::hypot(Axis(p, u) - c1, Axis(p, v) - c2);
      EXPECT_GE(r, std::min(r0, r1) - tolerance);
      EXPECT_LE(r, std::max(r0, r1) + tolerance);
      const double angle = std::atan2(Axis(p, v) - c2, Axis(p, u) - c1);
      double step = angle - last;
      while (step > kPi) step -= 2 * kPi;
      while (step <= -kPi) step += 2 * kPi;
      EXPECT_GE(step * (turn > 0 ? 1 : -1), -1e-6);
      turned += step;
      last = angle;
      if (std::fabs(Axis(p, u) - e1) <= tolerance && std::fabs(Axis(p, v) - e2) <= tolerance &&
          std::fabs(Axis(p, w) - e3) <= tolerance && std::fabs(turned - sweep) < 0.01) {
        break;
      }
    }
    at = moves[next - 1].to;
  }
  EXPECT_EQ(next, moves.size()) << what << ": more moves than expected";
}

struct PathCase {
  const char* program;
  const char* path;  // rs274's
};

void ExpectPaths(const PathCase* cases, size_t count, const ToolTable* table, double unit = 1.0, bool zx = false) {
  for (size_t i = 0; i < count; ++i) {
    const PathRun run = RunWith(cases[i].program, table);
    ASSERT_EQ(run.outcome.end, GcodeEnd::kFinished) << cases[i].program << ": " << run.outcome.error.message;
    ExpectPath(run, cases[i].path, unit, zx, cases[i].program);
  }
}

// Straight moves: the entry ends beside its end, convex corners are rounded about the
// programmed corner, concave ones cut the move before short, the exit leaves from beside the
// last programmed point.
TEST(GcodeCutterCompensation, StraightPathsFollowTheController) {
  const PathCase cases[] = {
      // Around the outside of a rectangle run clockwise, tool on the left: each corner rounded.
      {"G21 G17 G90 G94\nT1 M6\nF600\nG0 X-10 Y-10\nG41 G1 X0 Y0\nX0 Y20\nX30 Y20\nX30 Y0\nX0 Y0\nG40 G0 X-10 "
       "Y-10\nM2\n",
       "R -10 -10 0; F -3 1.2426 0; F -3 20 0; A 0 23 0 20 -1 0; F 30 23 0; A 33 20 30 20 -1 0; F 33 0 0; "
       "A 30 -3 30 0 -1 0; F -0 -3 0; R -10 -10 0"},
      // Inside it, tool on the right: the corners are concave, only the entry's is convex.
      {"G21 G17 G90 G94\nT1 M6\nF600\nG0 X-10 Y-10\nG42 G1 X0 Y0\nX0 Y20\nX30 Y20\nX30 Y0\nX0 Y0\nG40 G0 X-10 "
       "Y-10\nM2\n",
       "R -10 -10 0; F 2.1213 -2.1213 0; A 3 0 0 0 1 0; F 3 17 0; F 27 17 0; F 27 3 0; F 0 3 0; R -10 -10 0"},
      // Inside a rectangle run counter-clockwise, tool on the left: every corner concave.
      {"G21 G17 G90 G94\nT1 M6\nF600\nG0 X15 Y5\nG41 G1 X15 Y0\nX30 Y0\nX30 Y20\nX0 Y20\nX0 Y0\nX15 Y0\nG40 G1 X15 "
       "Y5\nM2\n",
       "R 15 5 0; F 18 3 0; F 27 3 0; F 27 17 0; F 3 17 0; F 3 3 0; F 15 3 0; F 15 5 0"},
      // Moves along Z wait with the move before them and share its corner.
      {"G21 G17 G90 G94\nT1 M6\nF600\nG0 X-10 Y-10 Z5\nG41 G1 X0 Y0\nZ-1\nX20\nZ-2\nY20\nZ5\nG40 X30 Y30\nM2\n",
       "R -10 -10 5; F -2.1213 2.1213 5; F -2.1213 2.1213 -1; A 0 3 0 0 -1 -1; F 17 3 -1; F 17 3 -2; F 17 20 -2; "
       "F 17 20 5; F 30 30 5"},
      // Rapids cut across convex corners instead of rounding them.
      {"G21 G17 G90 G94\nT1 M6\nF600\nG0 X-10 Y0\nG41 G0 X0 Y0\nX20\nX20 Y20\nG1 X0 Y20\nG40 G0 X-10 Y30\nM2\n",
       "R -10 0 0; R 0 3 0; R 17 3 0; R 17 17 0; F -0 17 0; R -10 30 0"},
      // Incremental words count from the programmed point, not from the offset tool.
      {"G21 G17 G90 G94\nT1 M6\nF600\nG0 X-10 Y0\nG91\nG41 G1 X10 Y0\nX20\nY20\nX-20\nG2 X-10 Y-10 I0 J-10\nG40 G0 "
       "X-20\nM2\n",
       "R -10 0 0; F 0 3 0; F 17 3 0; F 17 17 0; F 10.9545 17 0; A -13 10 0 10 -1 0; R -30 10 0"},
      // Nearly straight on: no corner arc, the short moves meet where their offsets cross.
      {"G21 G17 G90 G94\nT1 M6\nF600\nG0 X-10 Y0\nG41 G1 X0 Y0\nX10\nX20\nX20.001 Y5\nG40 G0 X30 Y30\nM2\n",
       "R -10 0 0; F 0 3 0; F 10 3 0; F 17.0006 3 0; F 17.001 5.0006 0; R 30 30 0"},
      // A slight convex turn (0.1 rad) still gets its arc; a slighter one (0.03 rad) none.
      {"G21 G17 G90 G94\nT1 M6\nF600\nG0 X-10 Y0\nG41 G1 X0 Y0\nX10\nX20 Y-1\nX30 Y-1.3\nG40 G0 X40 Y10\nM2\n",
       "R -10 0 0; F 0 3 0; F 10 3 0; A 10.2985 2.9851 10 0 -1 0; F 20.1945 1.9955 0; F 30.09 1.6987 0; R 40 10 0"},
      // A stop sends what waits: the corner after it can no longer shorten the move before.
      {"G21 G17 G90 G94\nT1 M6\nF600\nG0 X-10 Y0\nG41 G1 X0 Y0\nX20\nG4 P1\nM0\nY20\nX0\nG40 G0 X-10\nM2\n",
       "R -10 0 0; F 0 3 0; F 20 3 0; F 17 17 0; F -0 17 0; R -10 20 0"},
      // After G40 the program is at the last programmed point, but a tool change reads the
      // position back from where the tool is.
      {"G21 G17 G90 G94\nT1 M6\nF600\nG0 X-10 Y0\nG41 G1 X0 Y0\nX20\nG40\nT2 M6\nG0 Z5\nX30\nM2\n",
       "R -10 0 0; F 0 3 0; F 20 3 0; R 20 3 5; R 30 3 5"},
  };
  const ToolTable table = TwoTools();
  ExpectPaths(cases, std::size(cases), &table);
}

// Arcs after lines and arcs, convex and concave, an entry on an arc, a full circle, tangent
// arcs of an "m" where the tool stays on the outer side.
TEST(GcodeCutterCompensation, ArcsFollowTheController) {
  const PathCase cases[] = {
      {"G21 G17 G90 G94\nT1 M6\nF600\nG0 X-10 Y0\nG41 G1 X0 Y0\nG2 X20 Y0 R10\nG1 X20 Y-10\nG3 X40 Y-10 I10 J0\nG2 X60 "
       "Y-10 I10 J0\nG1 X60 Y10\nG3 X40 Y10 R10\nG40 G0 X40 Y30\nM2\n",
       "R -10 0 0; F -2.6491 3 0; A 23 0 10 -0 -1 0; F 23 -10 0; A 37 -10 30 -10 1 0; A 57 0.9545 50 -10 -1 0; "
       "F 57 10 0; A 43 10 50 10 1 0; R 40 30 0"},
      {"G21 G17 G90 G94\nT1 M6\nF600\nG0 X0 Y-20\nG42 G3 X20 Y0 I0 J20\nG1 X20 Y30\nG40 G1 X30 Y40\nM2\n",
       "R 0 -20 0; A 23 0 2.8043 0 1 0; F 23 30 0; F 30 40 0"},
      {"G21 G17 G90 G94\nT1 M6\nF600\nG0 X-10 Y0\nG41 G1 X0 Y0\nG2 X20 Y0 R10\nG2 X40 Y0 R10\nG40 G1 X50 Y0\nM2\n",
       "R -10 0 0; F -2.6491 3 0; A 20 8.3066 10 -0 -1 0; A 43 0 30 -0 -1 0; F 50 0 0"},
      {"G21 G17 G90 G94\nT1 M6\nF600\nG0 X-10 Y0\nG41 G1 X0 Y0\nG2 X20 Y0 R10\nG3 X40 Y0 R10\nG2 X60 Y0 R10\nG40 G1 "
       "X70 Y-10\nM2\n",
       "R -10 0 0; F -2.6491 3 0; A 23 0 10 -0 -1 0; A 37 0 30 0 1 0; A 63 0 50 -0 -1 0; F 70 -10 0"},
      {"G21 G17 G90 G94\nT1 M6\nF600\nG0 X0 Y-20\nG41 G1 X0 Y-10\nG3 X0 Y-10 I0 J10\nG1 X10 Y-10\nG40 G0 X20 "
       "Y-20\nM2\n",
       "R 0 -20 0; F -3 -10 0; A 0 -7 0 -10 -1 0; A 0 -7 0 0 1 0; F 10 -7 0; R 20 -20 0"},
  };
  const ToolTable table = TwoTools();
  ExpectPaths(cases, std::size(cases), &table);
}

// The diameter: G41.1 and G42.1 give it, a negative one puts the tool on the other side; G41
// and G42 take tool D's, or the spindle's tool's; inches; the ZX plane.
TEST(GcodeCutterCompensation, TheDiameterPlaneAndUnit) {
  const ToolTable table = TwoTools();
  const PathCase given[] = {
      {"G21 G17 G90\nF600\nG0 X-10 Y0\nG41.1 D8 G1 X0 Y0\nX20 Y0\nY20\nG40 G0 X50\nG42.1 D4\nG1 X60 Y0\nX80\nY-20\nG40 "
       "G0 X100 Y-40\nM2\n",
       "R -10 0 0; F 0 4 0; F 16 4 0; F 16 20 0; R 50 20 0; F 58.2111 -0.8944 0; A 60 -2 60 0 1 0; F 78 -2 0; "
       "F 78 -20 0; R 100 -40 0"},
      {"G21 G17 G90 G94\nT1 M6\nF600\nG0 X-10 Y0\nG41.1 D-6 G1 X0 Y0\nX20\nY20\nG40 G0 X-10\nM2\n",
       "R -10 0 0; F 0 -3 0; F 20 -3 0; A 23 0 20 0 1 0; F 23 20 0; R -10 20 0"},
  };
  ExpectPaths(given, std::size(given), &table);

  const PathCase inches[] = {
      {"G20 G17 G90\nT1 M6\nF20\nG0 X-1 Y-1\nG42 G1 X0 Y0\nY1\nG2 X1 Y1 I.5 J0\nG1 X1 Y0\nX0\nG40 G0 X-1 Y-1\nM2\n",
       "R -1 -1 0; F 0.0835 -0.0835 0; A 0.1181 0 0 0 1 0; F 0.1181 1 0; A 0.8819 1 0.5 1 -1 0; F 0.8819 0.1181 0; "
       "F 0 0.1181 0; R -1 -1 0"},
  };
  ExpectPaths(inches, std::size(inches), &table, 25.4);

  const PathCase zx[] = {
      {"G21 G18 G90\nT1 M6\nF600\nG0 X0 Z10\nG41 G1 X0 Z0\nX20\nG2 X30 Z-10 I0 K-10\nG1 X40\nG40 G0 X50 Z-30\nM2\n",
       "R 0 0 10; F -3 0 -0; A -3 0 0 0 -1 0; F 9.0455 0 -3; A -13 32.6491 -10 20 -1 0; F 40 0 -13; R 50 0 -30"},
  };
  ExpectPaths(zx, std::size(zx), &table, 1.0, true);

  // D picks the tool; without a table (or without the number in it) every tool is the tool
  // of Tool Setup.
  const std::string square = "G21 G0 X-10 Y-10\nT1 M6\nG42 D2 G1 X0 Y0 F600\nY20\nG40 G0 X-10\n";
  EXPECT_NEAR(RunWith(square, &table).sink.moves[1].to.x, 2.0 / std::sqrt(2.0), 1e-9);
  const std::string spindleTool = "G21 G0 X-10 Y-10\nT1 M6\nG42 G1 X0 Y0 F600\nY20\nG40 G0 X-10\n";
  EXPECT_NEAR(RunWith(spindleTool, &table).sink.moves[1].to.x, 3.0 / std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(RunWith(spindleTool, nullptr, 5.0).sink.moves[1].to.x, 2.5 / std::sqrt(2.0), 1e-9);
  const ToolTable none;
  EXPECT_NEAR(RunWith(square, &none, 5.0).sink.moves[1].to.x, 2.5 / std::sqrt(2.0), 1e-9);
}

// The refusals the controller makes, at the same line.
TEST(GcodeCutterCompensation, WhatTheControllerRefuses) {
  struct Case {
    const char* program;
    int32_t line;
    const char* message;
  } cases[] = {
      {"G0 X0 Y0\nG41 G1 X2 Y0 F600\nX20\n", 2,
       "length of cutter compensation entry move is not greater than the tool radius"},
      {"G0 X0 Y0\nG41 G2 X2 Y0 R1 F600\n", 2,
       "radius of cutter compensation entry arc is not greater than the tool "
       "radius"},
      {"G0 X0 Y-10\nG41 G1 X0 Y0 F600\nX10\nX10 Y2\nX20 Y2\n", 5,
       "straight feed in concave corner cannot be reached by the tool without gouging"},
      {"G0 X-10 Y0\nG41 G1 X0 Y0 F600\nG3 X4 Y0 R2\n", 3, "tool radius not less than arc radius with comp"},
      {"G0 X-10 Y0\nG41 G1 X0 Y0 F600\nX10\nG40\nG2 X20 Y0 R5\n", 5,
       "the move just after exiting cutter compensation mode must be straight, not an arc"},
      {"G41\nG42\n", 2, "cannot turn cutter radius comp on when on"},
      {"G41\nG18\n", 2, "cannot change planes with cutter radius compensation on"},
      {"G19\nG41\n", 2, "cutter radius compensation allowed only in XY, XZ planes"},
      {"G41\nT2 M6\n", 2, "cannot change tools with cutter radius compensation on"},
      {"G0 X-10\nG41 G1 X0 Y0 F600\nG81 X10 Y0 Z-1 R1\n", 3, "cannot use canned cycles with cutter compensation on"},
      {"G0 X-10\nG41 G1 X0 Y0 F600\nG53 G1 X10\n", 3, "cannot use g53 with cutter radius comp"},
      {"G41\nG28\n", 2, "cannot use g28 or g30 with cutter radius comp"},
      {"G41\nG55\n", 2, "cannot change coordinate systems with cutter radius compensation on"},
      {"G41\nG92 X0\n", 2, "cannot change axis offsets with cutter radius comp"},
      {"G41\nG43\n", 2, "cannot change tool offset with cutter radius compensation on"},
      {"G41\nG98\n", 2, "cannot change retract mode with cutter radius compensation on"},
      {"G41.1\n", 1, "G41.1 with no D word"},
      {"G42.1 D3 L1\n", 1, "G42.1 with L word, but plane is not G18"},
      {"G41 D1.5\n", 1, "G41 requires D word to be a whole number"},
      {"G42 D-1\n", 1, "G42 requires D word to be a whole number"},
      {"G41 D9\n", 1, "requested tool 9 not found in the tool table"},
      {"G1 X1 D1 F600\n", 1, "a D word needs G41, G41.1, G42, G42.1 or G96"},
  };
  const ToolTable table = TwoTools();
  for (const Case& c : cases) {
    const std::string program = std::string("G21 G17 G90 G94\nT1 M6\n") + c.program;
    const PathRun run = RunWith(program, &table);
    ASSERT_EQ(run.outcome.end, GcodeEnd::kFailed) << c.program;
    EXPECT_EQ(run.outcome.error.line, c.line + 2) << c.program;
    EXPECT_EQ(run.outcome.error.message, c.message) << c.program;
  }
}

// What waits in the queue at the end of the program is still made, and the dwell between
// compensated moves comes after the move before it, as on the controller.
TEST(GcodeCutterCompensation, QueuedMovesAndDwellsComeOutInOrder) {
  const ToolTable table = TwoTools();
  const PathRun run = RunWith("G21 T1 M6\nG0 X-10\nG41 G1 X0 Y0 F600\nX20\nG4 P2\nY20\nM2\n", &table);
  ASSERT_EQ(run.outcome.end, GcodeEnd::kFinished) << run.outcome.error.message;
  ExpectPath(run, "R -10 0 0; F 0 3 0; F 17 3 0; F 17 20 0", 1.0, false, "end of data");
  ASSERT_EQ(run.sink.dwells.size(), 1u);
  EXPECT_EQ(run.sink.dwells[0].first, 3u);
  EXPECT_EQ(run.sink.dwells[0].second, 2.0);
  // Plunges alone never send the queue on: a loop of them is stopped before memory runs out.
  const PathRun plunges = RunWith(
      "G21 T1 M6\nG0 X-10\nG41 G1 X0 Y0 F600\n#1=0\nO1 WHILE [#1 LT 2000000]\nG1 Z[#1 MOD 2]\n"
      "#1=[#1+1]\nO1 ENDWHILE\n",
      &table);
  EXPECT_EQ(plunges.outcome.end, GcodeEnd::kFailed);
  EXPECT_EQ(plunges.outcome.error.line, 6);
  EXPECT_NE(plunges.outcome.error.message.find("more than 1000000 moves along the tool's axis"), std::string::npos);
  // Read back, #<_ccomp> tells the mode.
  const PathRun modes = RunWith("G21 T1 M6\nG42\nG0 X[#<_CCOMP>]\nG40\nG0 Y[#<_CCOMP>]\n", &table);
  ASSERT_EQ(modes.sink.moves.size(), 2u);
  EXPECT_NEAR(modes.sink.moves[0].to.x, 420.0, 1e-9);
  EXPECT_NEAR(modes.sink.moves[1].to.y, 400.0, 1e-9);
}

}  // namespace
}  // namespace kelvora::gcode
