#include "sim/gcode/gcode_interpreter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "gcode_test_support.h"

namespace kelvora::gcode {
namespace {

using testing::Near;
using testing::RunProgram;

// Each value is written as the X word of a rapid move; the tool ends at that X.
TEST(GcodeInterpreter, WordValues) {
  struct Case {
    const char* value;
    double expected;
  } cases[] = {
      {"12", 12.0},  // no decimal point: whole units, not thousandths
      {"12.", 12.0},
      {".5", 0.5},
      {"-2.25", -2.25},
      {"+5", 5.0},
      {"1 2.5", 12.5},  // blanks count for nothing
      {"[1 + 2 * 3]", 7.0},
      {"[10 - 4 - 3]", 3.0},
      {"[2 ** 3 ** 2]", 64.0},  // left to right
      {"[2 * 3 ** 2]", 18.0},
      {"[7 MOD 3]", 1.0},
      {"[-7 MOD 3]", 2.0},  // never negative
      {"[7 / 2]", 3.5},
      {"[1 LT 2 AND 3 GT 2]", 1.0},
      {"[1 EQ 1.00001]", 1.0},
      {"[1 NE 1.1]", 1.0},
      {"[[2 GE 2] + [2 LE 1]]", 1.0},
      {"[[0.1 + 0.2] LE 0.3]", 0.0},  // EQ and NE allow for rounding, LE and GE do not
      {"[1.00001 GE 1.00002]", 0.0},
      {"[2 XOR 0]", 1.0},
      {"[0 OR 0]", 0.0},
      {"[1 + 2 EQ 3]", 1.0},
      {"SIN[30]", 0.5},
      {"COS[60]", 0.5},
      {"TAN[45]", 1.0},
      {"ATAN[1]/[-1]", 135.0},
      {"ASIN[1]", 90.0},
      {"ACOS[0]", 90.0},
      {"SQRT[16]", 4.0},
      {"ABS[-3]", 3.0},
      {"FIX[-2.5]", -3.0},
      {"FUP[2.1]", 3.0},
      {"ROUND[2.5]", 3.0},
      {"ROUND[-2.5]", -3.0},
      {"EXP[0]", 1.0},
      {"LN[1]", 0.0},
      {"-[2 + 1]", -3.0},
      {"[#1 + 1]", 1.0},  // numbered parameters start at 0
      {"[EXISTS[#<nothing>] + 2]", 2.0},
      {"[#<_metric> * 10 + #<_absolute>]", 11.0},
  };
  for (const Case& c : cases) {
    auto run = RunProgram(std::string("G0 X") + c.value + "\n");
    ASSERT_EQ(run.outcome.end, GcodeEnd::kFinished) << c.value << ": " << run.outcome.error.message;
    EXPECT_NEAR(run.end.x, c.expected, 1e-9) << c.value;
  }
}

// Positions in machine millimetres after each program (home is 0, 0, 0).
TEST(GcodeInterpreter, UnitsDistanceModesAndOffsets) {
  struct Case {
    const char* program;
    Point3 end;
  } cases[] = {
      {"G20 G0 X1 Y2 Z-.5", {25.4, 50.8, -12.7}},
      {"G20\nG21 G0 X1", {1.0, 0.0, 0.0}},
      {"G0 X10\nG91 X5 Y-2\nX1", {16.0, -2.0, 0.0}},
      {"G91 G0 X5\nG90 X1", {1.0, 0.0, 0.0}},
      {"G10 L2 P2 X10 Y5\nG55 G0 X0 Y0", {10.0, 5.0, 0.0}},
      {"G10 L2 P2 X10\nG0 X1\nG55\nG0 X1", {11.0, 0.0, 0.0}},
      {"G59.3\nG10 L2 P0 Z-3\nG0 Z1", {0.0, 0.0, -2.0}},  // P0: the system in use
      {"G20 G10 L2 P1 X1\nG0 X0", {25.4, 0.0, 0.0}},
      {"G10 L2 P1 X10\nG0 X1\nG53 G0 X1", {1.0, 0.0, 0.0}},  // G53: machine coordinates
      {"G0 X10\nG10 L20 P1 X0\nG0 X3", {13.0, 0.0, 0.0}},
      {"G0 X10 Y10\nG92 X0 Y0\nG0 X5", {15.0, 10.0, 0.0}},
      {"G0 X10 Y10\nG92 X0 Y0\nG92.1\nG0 X5", {5.0, 10.0, 0.0}},
      {"G0 X10\nG92 X0\nG92.2\nG0 X1\nG92.3\nG0 X1", {11.0, 0.0, 0.0}},
      {"G0 X5 Y5 Z5\nG28", {0.0, 0.0, 0.0}},
      {"G0 X5 Y5 Z5\nG28 Z10", {5.0, 5.0, 0.0}},  // through Z10, then only Z goes home
      {"G0 X7 Y8\nG28.1\nG0 X0 Y0\nG28", {7.0, 8.0, 0.0}},
      {"G0 X7 Y8 Z2\nG30.1\nG0 X0 Y0\nG30 X1", {7.0, 0.0, 2.0}},  // only X goes home
      // Polar coordinates about the program's origin: radius @, angle ^ in degrees; the one
      // not given is the current position's; G91 adds to both.
      {"G0 X10\nG1 @5 F60", {5.0, 0.0, 0.0}},
      {"G0 X10\nG1 @5 F60\nG1 ^90", {0.0, 5.0, 0.0}},
      {"G0 X10\nG91 G1 ^90 F60\nG1 @1", {0.0, 11.0, 0.0}},
      {"G10 L2 P1 X1 Y1\nG0 @2 ^45", {1.0 + std::sqrt(2.0), 1.0 + std::sqrt(2.0), 0.0}},
      {"G20 G0 @1 ^90 Z-1", {0.0, 25.4, -25.4}},
      // G7 and G8 where they change nothing for a mill.
      {"G8 G0 X1\nG7\nG0 Z2\nG8\nG0 X3", {3.0, 0.0, 2.0}},
      // A probe feeds all the way to its point (nothing trips it) and #5061.. tell where it ended.
      {"G0 Z5\nF100 G38.2 Z-10\nG0 Z[#5063+1] X[#5070+2]", {2.0, 0.0, -9.0}},
      // After a probe the tool stands 0.254 mm back from the point, towards where it came from.
      {"G20 F10 G38.3 X1\nG0 Y#5061\nG38.5 X1", {25.4 - 0.254, 25.4, 0.0}},
      // G52 sets the offsets G92 sets, to the values given.
      {"G0 X1\nG52 X10\nG0 X1", {11.0, 0.0, 0.0}},
      {"G52 X10 Y2\nG0 X0\nG52 X0\nG0 X1 Y0", {1.0, 2.0, 0.0}},
      {"G52 X10\nG92.1\nG0 X1", {1.0, 0.0, 0.0}},
      {"G20 G52 Z1\nG0 Z0", {0.0, 0.0, 25.4}},
      // G80 beside a motion code gives way to it, written before or after it.
      {"G0 G17 G40 G80 G90 X3", {3.0, 0.0, 0.0}},
      {"G80 G1 X2 F60\nX4", {4.0, 0.0, 0.0}},
      {"G0 X1 G80", {1.0, 0.0, 0.0}},
      // Arc ends a controller accepts: off the circle by up to 0.0283 mm (0.00283 inch), or by
      // more where that is within 0.1 % of the radius.
      {"G0 X0 Y0\nG2 X10.02 Y0 I5 J0 F60", {10.02, 0.0, 0.0}},
      {"G20 G0 X0 Y0\nG2 X1.002 Y0 I.5 J0 F60", {1.002 * 25.4, 0.0, 0.0}},
      {"G0 X0 Y0\nG2 X8002 Y0 I4000 J0 F60", {8002.0, 0.0, 0.0}},
      {"G0 X0 Y0\nG2 X10.001 R5 F60", {10.001, 0.0, 0.0}},  // R short of half the way by 0.0005 mm
  };
  for (const Case& c : cases) {
    auto run = RunProgram(c.program);
    ASSERT_EQ(run.outcome.end, GcodeEnd::kFinished) << c.program << ": " << run.outcome.error.message;
    EXPECT_TRUE(Near(run.end, c.end)) << c.program << " ends at " << run.end.x << ", " << run.end.y << ", "
                                      << run.end.z;
  }
}

TEST(GcodeInterpreter, PositionParametersFollowTheProgramCoordinates) {
  auto run = RunProgram("G10 L2 P1 X2\nG20 G0 X1 Y1\n#1=#5420\n#2=#<_y>\nG21 G0 X#1 Y#2\n");
  ASSERT_EQ(run.outcome.end, GcodeEnd::kFinished) << run.outcome.error.message;
  EXPECT_TRUE(Near(run.end, {3.0, 1.0, 0.0}));
}

TEST(GcodeInterpreter, SpeedsOfMovesAndDwells) {
  struct Case {
    const char* program;
    double speed;  // of the last move, mm/s
  } cases[] = {
      {"G0 X10", 50.0},  // the rapid speed of the options
      {"G1 X10 F600", 10.0},
      {"G20 G1 X1 F10", 10.0 * 25.4 / 60.0},
      {"G93 G1 X10 F2", 10.0 * 2.0 / 60.0},  // 10 mm in half a minute
      {"G95 S1000 G1 X10 F.1", 0.1 * 1000.0 / 60.0},
      {"G1 X10 F600\nG0 X0\nG1 X5", 10.0},  // F stays
  };
  for (const Case& c : cases) {
    auto run = RunProgram(c.program);
    ASSERT_EQ(run.outcome.end, GcodeEnd::kFinished) << c.program << ": " << run.outcome.error.message;
    ASSERT_FALSE(run.sink.moves.empty()) << c.program;
    EXPECT_NEAR(run.sink.moves.back().speed, c.speed, 1e-9) << c.program;
  }
  auto dwell = RunProgram("G4 P1.5\nG1 X1 F60\n");
  ASSERT_EQ(dwell.outcome.end, GcodeEnd::kFinished);
  EXPECT_EQ(dwell.sink.dwells, std::vector<double>{1.5});
}

double DistanceFrom(const Point3& p, double cx, double cy) { return std::hypot(p.x - cx, p.y - cy); }

TEST(GcodeInterpreter, ArcsBecomeChordsOnTheirCircle) {
  struct Case {
    const char* program;
    double cx, cy, radius;  // circle in the XY plane
    Point3 end;
    double length;  // of the path in the plane
    double side;    // sign of y along the way (0: not checked)
  } cases[] = {
      // Full circle by I only: no X or Y words.
      {"G0 X5 Y0\nG2 I-5 F60", 0.0, 0.0, 5.0, {5.0, 0.0, 0.0}, 2.0 * M_PI * 5.0, 0.0},
      {"G0 X5 Y0\nG2 I-5 P2 F60", 0.0, 0.0, 5.0, {5.0, 0.0, 0.0}, 4.0 * M_PI * 5.0, 0.0},
      // Half circle by R, clockwise from the left over the top.
      {"G1 X0 Y0 F60\nG2 X10 R5", 5.0, 0.0, 5.0, {10.0, 0.0, 0.0}, M_PI * 5.0, 1.0},
      {"G1 X0 Y0 F60\nG3 X10 R5", 5.0, 0.0, 5.0, {10.0, 0.0, 0.0}, M_PI * 5.0, -1.0},
      // A quarter by R; a negative R takes the three quarters about the other centre.
      {"G1 X0 Y0 F60\nG3 X5 Y5 R5", 0.0, 5.0, 5.0, {5.0, 5.0, 0.0}, M_PI * 5.0 / 2.0, 0.0},
      {"G1 X0 Y0 F60\nG3 X5 Y5 R-5", 5.0, 0.0, 5.0, {5.0, 5.0, 0.0}, 3.0 * M_PI * 5.0 / 2.0, 0.0},
      // Absolute centre (G90.1) and a work offset.
      {"G10 L2 P1 X1\nG90.1 G0 X5 Y0\nG2 X-3 Y0 I1 J0 F60", 2.0, 0.0, 4.0, {-2.0, 0.0, 0.0}, M_PI * 4.0, -1.0},
      // Inches.
      {"G20 G0 X.5 Y0\nG3 I-.5 F10", 0.0, 0.0, 12.7, {12.7, 0.0, 0.0}, 2.0 * M_PI * 12.7, 0.0},
  };
  const double deviation = MotionSettings{}.chordDeviation;
  for (const Case& c : cases) {
    auto run = RunProgram(c.program);
    ASSERT_EQ(run.outcome.end, GcodeEnd::kFinished) << c.program << ": " << run.outcome.error.message;
    EXPECT_TRUE(Near(run.end, c.end, 1e-9)) << c.program;
    // The chords are the moves after those of the lines before the arc.
    std::string before(c.program);
    before.erase(before.rfind('\n') + 1);
    const auto prefix = RunProgram(before);
    const auto& moves = run.sink.moves;
    Point3 from = prefix.end;
    double length = 0.0;
    for (size_t i = prefix.sink.moves.size(); i < moves.size(); ++i) {
      const Point3& p = moves[i].to;
      EXPECT_NEAR(DistanceFrom(p, c.cx, c.cy), c.radius, 1e-9) << c.program;
      const Point3 middle{(from.x + p.x) / 2, (from.y + p.y) / 2, 0.0};
      EXPECT_LE(c.radius - DistanceFrom(middle, c.cx, c.cy), deviation + 1e-12) << c.program;
      if (c.side != 0.0 && i + 1 < moves.size()) {
        EXPECT_GT(p.y * c.side, 0.0) << c.program;
      }
      length += std::hypot(p.x - from.x, p.y - from.y);
      from = p;
    }
    // Chords are shorter than their arc by about a third of deviation / radius.
    EXPECT_NEAR(length, c.length, c.length * deviation / c.radius) << c.program;
    EXPECT_LT(length, c.length) << c.program;
  }
}

// G5 and G5.1: chords whose ends lie on the Bezier curve of the words, the last at the end
// point, none straying more than the chord deviation (0.025 mm by default) from the curve.
TEST(GcodeInterpreter, SplinesBecomeChordsOnTheirCurve) {
  struct Case {
    const char* program;
    std::vector<std::array<double, 2>> controls;  // start, control points, end of the last curve
  } cases[] = {
      {"F60 G5 I0 J3 P0 Q-3 X1 Y1", {{{0, 0}}, {{0, 3}}, {{1, -2}}, {{1, 1}}}},
      // A G5 without I and J leaves as the last one arrived: (1, 1) - (0, -3).
      {"F60 G5 I0 J3 P0 Q-3 X1 Y1\nX2 Y0 P0 Q-1", {{{1, 1}}, {{1, 4}}, {{2, -1}}, {{2, 0}}}},
      {"F60 G5 X1 Y1 P0 Q-1", {{{0, 0}}, {{0, 0}}, {{1, 0}}, {{1, 1}}}},  // the first: I and J 0
      // NURBS of order L with as many control points and weights 1 are Bezier curves.
      {"F60 G5.2 X0 Y2 P1\nX2 Y0 P1\nG5.3", {{{0, 0}}, {{0, 2}}, {{2, 0}}}},
      {"F60 G5.2 X0 Y3 P1 L4\nX1 Y-2 P1\nX1 Y1 P1\nG5.3\nG0 Z1", {{{0, 0}}, {{0, 3}}, {{1, -2}}, {{1, 1}}}},
      {"G20 F60 G5.1 I.5 J1 X1 Y0", {{{0, 0}}, {{12.7, 25.4}}, {{25.4, 0}}}},
  };
  for (const Case& c : cases) {
    auto run = RunProgram(c.program);
    ASSERT_EQ(run.outcome.end, GcodeEnd::kFinished) << c.program << ": " << run.outcome.error.message;
    const auto& k = c.controls;
    auto curve = [&](double t) {
      const double u = 1.0 - t;
      std::array<double, 2> p{};
      for (int a = 0; a < 2; ++a) {
        p[a] = k.size() == 4
                   ? u * u * u * k[0][a] + 3 * u * u * t * k[1][a] + 3 * u * t * t * k[2][a] + t * t * t * k[3][a]
                   : u * u * k[0][a] + 2 * u * t * k[1][a] + t * t * k[2][a];
      }
      return p;
    };
    EXPECT_NEAR(run.end.x, k.back()[0], 1e-12) << c.program;
    EXPECT_NEAR(run.end.y, k.back()[1], 1e-12) << c.program;
    // Every chord of the last curve stays near it: its midpoint is within the deviation of
    // the densely sampled curve.
    std::vector<Point3> points{{k[0][0], k[0][1], 0.0}};
    size_t first = 0;  // the first chord of the last curve: after the move that ends at its start
    for (size_t i = run.sink.moves.size(); i-- > 0;) {
      if (std::fabs(run.sink.moves[i].to.x - k[0][0]) < 1e-12 && std::fabs(run.sink.moves[i].to.y - k[0][1]) < 1e-12) {
        first = i + 1;
        break;
      }
    }
    for (size_t m = first; m < run.sink.moves.size(); ++m) points.push_back(run.sink.moves[m].to);
    ASSERT_GT(points.size(), 4u) << c.program;
    for (size_t m = 1; m < points.size(); ++m) {
      const double mx = (points[m - 1].x + points[m].x) / 2, my = (points[m - 1].y + points[m].y) / 2;
      double nearest = 1e9;
      for (int s = 0; s <= 20000; ++s) {
        const auto p = curve(s / 20000.0);
        nearest = std::min(nearest, std::hypot(p[0] - mx, p[1] - my));
      }
      EXPECT_LE(nearest, 0.025) << c.program << " chord " << m;
    }
  }
}

TEST(GcodeInterpreter, HelixAndOtherPlanes) {
  auto helix = RunProgram("G0 X5 Y0\nG3 I-5 Z-2 F60\n");
  ASSERT_EQ(helix.outcome.end, GcodeEnd::kFinished) << helix.outcome.error.message;
  EXPECT_TRUE(Near(helix.end, {5.0, 0.0, -2.0}));
  for (size_t i = 1; i < helix.sink.moves.size(); ++i) {
    EXPECT_LT(helix.sink.moves[i].to.z, helix.sink.moves[i - 1].to.z);
  }
  // G18: the ZX plane, centre offsets K (Z) and I (X); Y stays.
  auto zx = RunProgram("G18 G0 X0 Y3 Z0\nG2 X10 I5 F60\n");
  ASSERT_EQ(zx.outcome.end, GcodeEnd::kFinished) << zx.outcome.error.message;
  EXPECT_TRUE(Near(zx.end, {10.0, 3.0, 0.0}));
  for (const auto& m : zx.sink.moves) {
    EXPECT_EQ(m.to.y, 3.0);
    EXPECT_NEAR(std::hypot(m.to.x - 5.0, m.to.z), 5.0, 1e-9);
  }
  // Seen from +Y (X to the left, Z up), clockwise from X = 0 to X = 10 passes below: Z < 0.
  EXPECT_LT(zx.sink.moves[zx.sink.moves.size() / 2].to.z, 0.0);
  auto yz = RunProgram("G19 G0 Y0 Z0\nG3 Y10 J5 F60\n");
  ASSERT_EQ(yz.outcome.end, GcodeEnd::kFinished) << yz.outcome.error.message;
  EXPECT_TRUE(Near(yz.end, {0.0, 10.0, 0.0}));
}

std::vector<Point3> Positions(const testing::ProgramRun& run) {
  std::vector<Point3> points;
  for (const auto& m : run.sink.moves) points.push_back(m.to);
  return points;
}

TEST(GcodeInterpreter, DrillingCycles) {
  struct Case {
    const char* program;
    std::vector<Point3> moves;
  } cases[] = {
      // G99: back to R between holes; the second hole keeps R and Z.
      {"G0 Z5\nG99 G81 X1 Y2 Z-3 R1 F60\nX4",
       {{0, 0, 5}, {1, 2, 5}, {1, 2, 1}, {1, 2, -3}, {1, 2, 1}, {4, 2, 1}, {4, 2, -3}, {4, 2, 1}}},
      // G98: back to the level before the cycle.
      {"G0 Z5\nG98 G81 X1 Y2 Z-3 R1 F60\nX4",
       {{0, 0, 5}, {1, 2, 5}, {1, 2, 1}, {1, 2, -3}, {1, 2, 5}, {4, 2, 5}, {4, 2, 1}, {4, 2, -3}, {4, 2, 5}}},
      // From below R the tool first rises to R.
      {"G0 Z-1\nG81 X1 Z-3 R1 F60", {{0, 0, -1}, {0, 0, 1}, {1, 0, 1}, {1, 0, -3}, {1, 0, 1}}},
      // G91: R from the current level, Z from R, X and Y for each of the L holes.
      {"G0 Z5\nG91 G81 X2 Z-4 R-4 L2 F60",
       {{0, 0, 5}, {2, 0, 5}, {2, 0, 1}, {2, 0, -3}, {2, 0, 1}, {4, 0, 1}, {4, 0, -3}, {4, 0, 1}}},
      // G83: pecks of Q, back to R after each and down again to 0.254 mm above the depth.
      {"G0 Z2\nG83 Z-2.5 R1 Q1 F60",
       {{0, 0, 2},
        {0, 0, 1},
        {0, 0, 0},
        {0, 0, 1},
        {0, 0, 0.254},
        {0, 0, -1},
        {0, 0, 1},
        {0, 0, -0.746},
        {0, 0, -2},
        {0, 0, 1},
        {0, 0, -1.746},
        {0, 0, -2.5},
        {0, 0, 1}}},
      // G73: only a small lift between pecks.
      {"G0 Z2\nG73 Z-2 R1 Q1.5 F60", {{0, 0, 2}, {0, 0, 1}, {0, 0, -0.5}, {0, 0, -0.246}, {0, 0, -2}, {0, 0, 1}}},
      // A series keeps the level it began at: G98 after G99 returns there, not to R; from R
      // the tool goes over at that level, a slant, as on the controller.
      {"G0 Z5\nG99 G81 X1 Z-3 R1 F60\nG98 X2",
       {{0, 0, 5}, {1, 0, 5}, {1, 0, 1}, {1, 0, -3}, {1, 0, 1}, {2, 0, 5}, {2, 0, 1}, {2, 0, -3}, {2, 0, 5}}},
      // ... and G91 measures R from it in every block of the series; a G0 ends the series.
      {"G0 Z5\nG91 G99 G81 X1 Z-2 R-3 F60\nX1\nG0 Z1\nG81 X1 R-1 Z-2",
       {{0, 0, 5},
        {1, 0, 5},
        {1, 0, 2},
        {1, 0, 0},
        {1, 0, 2},
        {2, 0, 2},
        {2, 0, 0},
        {2, 0, 2},
        {2, 0, 3},
        {3, 0, 3},
        {3, 0, 2},
        {3, 0, 0},
        {3, 0, 2}}},
      // Polar holes: G90 one hole at @ and ^; G91 each repeat turns by ^ about the origin.
      {"G0 Z2\nG81 @2 ^90 Z-1 R1 F60", {{0, 0, 2}, {0, 2, 2}, {0, 2, 1}, {0, 2, -1}, {0, 2, 1}}},
      {"G0 X2 Z2\nG91 G81 ^90 Z-2 R-1 L2 F60",
       {{2, 0, 2}, {0, 2, 2}, {0, 2, 1}, {0, 2, -1}, {0, 2, 1}, {-2, 0, 1}, {-2, 0, -1}, {-2, 0, 1}}},
      // G85: out at feed; G80 ends the cycle, axis words then need a motion again.
      {"G0 Z2\nG85 Z-1 R1 F60\nG80\nG0 X3", {{0, 0, 2}, {0, 0, 1}, {0, 0, -1}, {0, 0, 1}, {3, 0, 1}}},
  };
  for (const Case& c : cases) {
    auto run = RunProgram(c.program);
    ASSERT_EQ(run.outcome.end, GcodeEnd::kFinished) << c.program << ": " << run.outcome.error.message;
    const std::vector<Point3> got = Positions(run);
    ASSERT_EQ(got.size(), c.moves.size()) << c.program;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(Near(got[i], c.moves[i], 1e-9)) << c.program << " move " << i;
  }
  auto dwell = RunProgram("G0 Z2\nG82 Z-1 R1 P0.5 F60\nX1\n");
  ASSERT_EQ(dwell.outcome.end, GcodeEnd::kFinished) << dwell.outcome.error.message;
  EXPECT_EQ(dwell.sink.dwells, (std::vector<double>{0.5, 0.5}));
  // Rapids at the rapid speed, the cut at the feed.
  EXPECT_EQ(dwell.sink.moves[1].speed, 50.0);
  EXPECT_EQ(dwell.sink.moves[2].speed, 1.0);
}

// Each program leaves its result in X.
TEST(GcodeInterpreter, ParametersAndControlFlow) {
  struct Case {
    const char* program;
    double x;
  } cases[] = {
      {"#1=0\n#2=0\no1 while [#1 lt 5]\n#2=[#2+#1]\n#1=[#1+1]\no1 endwhile\nG0 X#2", 10},
      {"#1=0\no2 do\n#1=[#1+1]\no2 while [#1 lt 3]\nG0 X#1", 3},
      {"#1=10\no2 do\n#1=[#1+1]\no2 while [#1 lt 3]\nG0 X#1", 11},  // a do runs once
      {"#1=0\no3 repeat [4]\n#1=[#1+2]\no3 endrepeat\nG0 X#1", 8},
      {"#1=0\no3 repeat [0]\n#1=[#1+2]\no3 endrepeat\nG0 X[#1+1]", 1},
      {"#1=0\no3 repeat [2]\no4 repeat [3]\n#1=[#1+1]\no4 endrepeat\no3 endrepeat\nG0 X#1", 6},
      {"#1=2\no4 if [#1 eq 1]\nG0 X1\no4 elseif [#1 eq 2]\nG0 X2\no4 else\nG0 X3\no4 endif", 2},
      {"#1=5\no4 if [#1 eq 1]\nG0 X1\no4 elseif [#1 eq 2]\nG0 X2\no4 else\nG0 X3\no4 endif", 3},
      {"#1=1\no4 if [#1 eq 1]\nG0 X1\no4 elseif [1/0]\nG0 X2\no4 endif", 1},  // a skipped branch is not read
      {"o4 if [0]\nG0 X1\no4 endif\nG0 X7", 7},
      {"o<sq> sub\no<sq> return [#1*#1]\no<sq> endsub\no<sq> call [7]\nG0 X#<_value>", 49},
      {"o<sq> sub\no<sq> endsub [#1+#2]\no<sq> call [7] [2]\nG0 X#<_value>", 9},
      // A return leaves its sub whatever its label; one without a value returns 0.
      {"o<r> sub\no10 if [#1 GT 0]\no10 return [#1]\no10 endif\no<r> endsub [7]\no<r> call [3]\nG0 X#<_value>", 3},
      {"o<a> sub\no<a> return [5]\no<a> endsub\no<b> sub\no<b> return\no<b> endsub\no<a> call\no<b> call\n"
       "G0 X[#<_value>+1]",
       1},
      {"#1=5\no10 sub\n#1=99\no10 endsub\no10 call [1]\nG0 X#1", 5},   // the caller's #1..#30 come back
      {"#<a>=3\no11 sub\n#<a>=4\no11 endsub\no11 call\nG0 X#<a>", 3},  // named locals
      {"o12 sub\n#<_g>=6\no12 endsub\no12 call\nG0 X#<_g>", 6},        // '_' names are global
      {"o13 call [2]\nG0 X[#<_value> + 1]\nM2\no13 sub\no13 return [#1*10]\no13 endsub", 21},  // defined later
      {"#1=0\no5 while [1]\n#1=[#1+1]\no6 if [#1 ge 3]\no5 break\no6 endif\no5 endwhile\nG0 X#1", 3},
      {"#1=0\n#2=0\no7 while [#1 lt 5]\n#1=[#1+1]\no8 if [#1 eq 2]\no7 continue\no8 endif\n#2=[#2+#1]\no7 endwhile\n"
       "G0 X#2",
       13},
      {"#1=0\no9 repeat [5]\n#1=[#1+1]\no10 if [#1 eq 2]\no9 break\no10 endif\no9 endrepeat\nG0 X#1", 2},
      {"o<f> sub\no1 if [#1 le 1]\no<f> return [1]\no1 endif\no<f> call [#1-1]\no<f> return [#1*#<_value>]\n"
       "o<f> endsub\no<f> call [5]\nG0 X#<_value>",
       120},
      // Settings take effect after the whole line: the X word reads the old value, the
      // later setting of the same parameter wins.
      {"#1=1\n#1=2 G0 X#1", 1},
      {"#3=15 #3=6 G0 X#3\nG0 Y#3\nG0 X[#3 + 0]", 6},
      {"#<depth> = -1.5\n#[2+3] = #<depth>\nG0 X#5", -1.5},
      {"#1=3\n#3=7\nG0 X##1", 7},
      // M70 keeps the modes, M72 brings them back (the unit, G90, the feed); M73 in a
      // subroutine brings them back at its return.
      {"G20 F10\nM70\nG21 F200 G91\nG1 X1\nM72\nG1 X1", 25.4},
      {"o<s> sub\nM73\nG21 G91\nG1 X1 F100\no<s> endsub\nG20 G90 F10\no<s> call\nG1 X2", 50.8},
      {"o<s> sub\nM70\nG91\no<s> endsub\nG0 X3\no<s> call\nG0 X1", 4},  // M70 stays with its level
      // Read-only parameters a controller gives a three-axis mill.
      {"G0 X1 Y2 Z3\nG0 X[#5420*100+#5421*10+#5422+#5423+#5428]", 123},
      {"G55\nG0 X[#5220*10+#<_coord_system>/100]", 25.5},
      {"M3 S100\nM8\nG0 X[#<_spindle_on>*100+#<_spindle_cw>*10+#<_flood>+#<_mist>*1000]", 111},
      {"M4\nM7 M8\nM9\nG0 X[#<_spindle_cw>*100+#<_mist>*10+#<_flood>]", 0},
      {"G93\nG0 X[#<_inverse_time>*100+#<_units_per_minute>*10+#<_units_per_rev>]", 100},
      {"G98 G43 G96\nG0 X[#<_retract_old_z>*100+#<_tool_offset>*10+#<_spindle_css_mode>]", 111},
      {"T7 M6\nG0 X[#5400*100+#<_current_pocket>+#5401+#5413]", 707},
      {"M66 P0 L1 Q5\nG0 X[#5399+4]", 4},  // no input comes in a simulation: the wait reads 0
      {"o<d> sub\nG0 X#<_call_level>\no<d> endsub\no<d> call", 1},
      {"G0 X1\nM2\nG0 X5", 1},
      {"%\nG0 X1\n%\nG0 X5", 1},  // the program ends at its closing '%'
      {"O1000 (PART)\nN10 G0 X4\n/N20 G0 X6", 6},
      {"G0 X1 (comment X9) ; G0 X8\n(only a comment)\n\nG0 Y2 X[1+1]", 2},
  };
  for (const Case& c : cases) {
    auto run = RunProgram(c.program);
    ASSERT_EQ(run.outcome.end, GcodeEnd::kFinished) << c.program << ": " << run.outcome.error.message;
    EXPECT_NEAR(run.end.x, c.x, 1e-9) << c.program;
  }
}

TEST(GcodeInterpreter, FaultsStopAtTheirLine) {
  struct Case {
    const char* program;
    int32_t line;
    const char* message;  // a part of it
  } cases[] = {
      {"G0 X1\nG1 X2 E5 F60", 2, "unknown word \"E\""},
      {"G0 X[1 + ]", 1, "a value is expected where \"]\" stands"},
      {"G0 X[1 + 2", 1, "closing ']'"},
      {"G0 X[1 / 0]", 1, "division by zero"},
      {"G0 X SQRT[-1]", 1, "SQRT"},
      {"G0 X FOO[1]", 1, "unknown function"},
      {"G0 X#<depth>", 1, "#<DEPTH> has no value"},
      {"G0 (X1", 1, "closing ')'"},
      {"G0 X1 X2", 1, "two X words"},
      {"G0 X[2 GE 2] + [2 LE 1]", 1, "unexpected character \"+\""},  // one value per word
      {"#<_x> = 1", 1, "#<_X> cannot be set"},
      {"\n\nG0 X0 Y0\nG2 X10 Y0 I3 J0 F60", 4,
       "the arc's end is not on its circle: radius to end of arc differs from radius to start: start=(X0.0000,Y0.0000) "
       "center=(X3.0000,Y0.0000) end=(X10.0000,Y0.0000) r1=3.0000 r2=7.0000 abs_err=4 rel_err=57.1429%"},
      // Beyond the tolerances of a controller: 0.0283 mm (0.00283 inch), or 100 times that
      // where it is within 0.1 % of the radius; the message in the program's unit.
      {"G0 X0 Y0\nG2 X10.03 Y0 I5 J0 F60", 2, "abs_err=0.03 rel_err=0.5964%"},
      {"G20 G0 X0 Y0\nG2 X1.003 Y0 I.5 J0 F60", 2, "r1=0.5000 r2=0.5030 abs_err=0.003"},
      {"G0 X0 Y0\nG2 X10006 Y0 I5000 J0 F60", 2, "abs_err=6"},
      {"G10 L2 P1 X100\nG0 X0 Y0\nG17 G2 X0 Y0 I0.0001 F60", 3, "zero-radius arc: start=(X0.0000,Y0.0000)"},
      {"G0 X0 Y0\nG2 X20 R5 F60", 2, "too small to reach its end point"},
      {"G0 X0 Y0\nG2 R5 F60", 2, "cannot end where it starts"},
      {"G0 X0 Y0\nG2 X10 F60", 2, "needs its centre"},
      {"G17 G2 X1 K1 F60", 1, "K word has no place"},
      {"G1 X5", 1, "no F word above 0"},
      {"G93 G1 X5 F60\nG1 X6", 2, "needs its own F word"},
      {"X5", 1, "need a motion mode"},
      {"G80 X5", 1, "cannot stand with G80"},
      {"G0 G1 X1", 1, "one modal group"},
      {"G80 G81 G0 X1", 1, "G81 and G0 are of one modal group"},
      {"G7.5 X1", 1, "unknown G code G7.5"},
      {"G33 Z-5 K1", 1, "the spindle is not turning (M3 or M4) for G33"},
      {"S100 M3\nG33.1 Z-5", 2, "G33.1 needs a K word"},
      {"M3\nG33 Z-5 K1", 2, "both must be above 0"},
      {"S100 M4\nG84 Z-5 R1 F60", 2, "G84 taps a right-hand thread"},
      {"S100 M3\nG74 Z-5 R1 F60", 2, "G74 taps a left-hand thread"},
      {"S100 M3\nG86 Z-5 R1 F60", 2, "G86 needs its dwell P"},
      {"S100 M3\nG87 Z-5 R1 I1 J1 F60", 2, "G87 needs I and J"},
      {"G88 Z-5 R1 P1 F60", 1, "not turning (M3 or M4) for this boring cycle"},
      {"S100 M3\nG76 P1 Z-5 I1 J1 K1", 2, "lathe threading cycles"},
      {"M98 P7\nM2", 1, "M98 calls program O7, which this file does not hold"},
      {"M98\nM2", 1, "M98 needs the program's number"},
      {"G17.1 G0 X1\nG2 X2 I0.5", 2, "cannot run in the planes G17.1, G18.1 and G19.1"},
      {"G0 X1 H2", 1, "an H word needs G43 or G43.2"},
      {"o1 call\nM2\no1 sub\nM99\no1 endsub", 4, "M99 ends a program that M98 called"},
      {"M98 P5\nM2\nO5\no5 endsub", 4, "O5 endsub has no open O5 sub"},
      {"F60 G5 X1 Y1 I1 J1", 1, "G5 needs both P and Q"},
      {"F60 G5.1 X1 Y1 I1", 1, "both I and J, or neither"},
      {"G5.3", 1, "there is none"},
      {"F60 G5.2 X1 Y1 P1\nG5.3", 2, "order L = 3 needs at least as many control points"},
      {"F60 G5.2 X1 Y1 P1\nX2 Y2", 2, "weight P above 0"},
      {"F60 G5.2 X1 P1", 1, "needs both X and Y"},
      {"G18 F60 G5.1 X1 Y1 I1 J1", 1, "XY plane"},
      {"G7\nG0 Z1\nG0 X1", 3, "lathe diameter mode (G7) are not simulated"},
      {"M97 P100", 1, "unknown M code M97"},
      {"G0 X1 I2", 1, "I, J and K words belong to an arc"},
      {"G0 X1 @2", 1, "X or Y words cannot stand with polar coordinates"},
      {"F60 G38.2 X0", 1, "start point too close to probe point"},
      {"G38.4 X1", 1, "cannot probe with zero feed rate"},
      {"G0 @2", 1, "needs its angle ^ at the origin"},
      {"G91 G0 ^10", 1, "say nothing at the origin"},
      {"G53 G0 @1 ^2", 1, "cannot stand with G53"},
      {"G0 X1 R2", 1, "an R word needs"},
      {"G81 X1 Z-1 F60", 1, "needs its R level"},
      // A block that enters a cycle gives R, Z (and Q for pecking) afresh.
      {"G0 Z5\nG81 Z-1 R1 F60\nG0 X1\nG81 X2", 4, "needs its R level"},
      {"G0 Z5\nG81 Z-1 R1 F60\nG82 X2 R1 P1", 3, "needs its Z depth"},
      {"G0 Z5\nG83 Z-1 R1 Q.5 F60\nG73 X2 Z-1 R1", 3, "Q depth"},
      {"G83 X1 Z-1 R1 F60", 1, "Q depth"},
      {"G0 Z1\nG81 Z2 R1 F60", 2, "above its R level"},
      {"G83 Z-1 R1 Q.00001 F60", 1, "more than 100000 pecks"},
      {"G73 Z-1 R1 Q.000000000000000000000000000001 F60", 1, "more than 100000 pecks"},
      {"G18 G81 Z-1 R1 F60", 1, "XY plane"},
      {"G10 L3 P1 R2", 1, "L2 and L20"},
      {"G10 L1 R2", 1, "G10 L1, L10 and L11 need the tool number"},
      {"G10 L10 P1 R-1", 1, "radius R cannot be negative"},
      {"G91 G53 G0 X1", 1, "G53 needs absolute"},
      {"o100 call", 1, "no O100 sub"},
      {"G0 X1\no101 endwhile", 2, "O101 endwhile has no open O101 while"},
      {"o101 while [1]\nG0 X1", 1, "O101 while has no O101 endwhile"},
      {"G0 X1\no103 endif", 2, "O103 endif has no open O103 if"},
      {"o104 break", 1, "stands outside its O104 loop"},
      {"o105 sub\no105 endsub\no105 sub\no105 endsub", 3, "defined twice"},
      // The controller learns a sub when it is called or passed; meeting its definition
      // afterwards in the program's flow is refused.
      {"o106 call\no106 sub\nG0 X1\no106 endsub", 2, "O106 sub is met again after the program has called"},
      {"#1=0\no1 while [#1 LT 2]\no107 sub\no107 endsub\n#1=[#1+1]\no1 endwhile", 3, "O107 sub is met again"},
      {"o106 while 1\no106 endwhile", 1, "values are written in [ ]"},
      {"o107 foo", 1, "unknown O-word command"},
      {"G0 X1 o108 sub", 1, "an O word must begin its line"},
      {"o<s> sub\no<s> call\no<s> endsub\no<s> call", 2, "nested more than 100 deep"},
      {"T1.5 M6", 1, "whole tool number"},
      {"M61", 1, "M61 needs the tool number"},
      {"M70\nM71\nM72", 3, "M72 has no modes to restore"},
      {"o<s> sub\nM72\no<s> endsub\nM70\no<s> call", 2, "M72 has no modes to restore"},
      {"G4", 1, "G4 needs its dwell"},
      {"G0 X1 %", 1, "unexpected character \"%\""},
      {"G2 X1 I1 P0 F60", 1, "P word (its turns)"},
      {"G0 X1\r\nG0 X2\r\nG0 Q1\r\n", 3, "a Q word needs"},
  };
  for (const Case& c : cases) {
    auto run = RunProgram(c.program);
    ASSERT_EQ(run.outcome.end, GcodeEnd::kFailed) << c.program;
    EXPECT_EQ(run.outcome.error.line, c.line) << c.program << ": " << run.outcome.error.message;
    EXPECT_NE(run.outcome.error.message.find(c.message), std::string::npos)
        << c.program << ": " << run.outcome.error.message;
  }
}

// Forms the controller refuses but older readers took: refused at their line unless the
// reader is lenient, which reads them as before and says so once.
TEST(GcodeInterpreter, WhatTheControllerRefusesOnlyALenientReaderTakes) {
  struct Case {
    const char* program;
    int32_t line;
    const char* fault;       // a part of the strict reader's message
    double x;                // where the lenient reader ends
    const char* notice;      // a part of its notice
    bool asWritten = false;  // the whole file, without an M2 appended
  } cases[] = {
      {"G0 X1\nG0 X2 N20\nG0 X3 N30", 2, "an N word (a line number) must begin its line", 3,
       "N word after other words"},
      {"G0 X1\n%\nG0 X5", 2, "a closing '%' without an opening '%'", 5, "is passed over"},
      {"G0 X1\r\nG0 X2\rG0 X3\r", 2, "carriage return alone", 3, "read as separate lines"},
      {"G0 X1\rG0 X2\rG0 L1\r", 1, "carriage return alone", 2, "read as separate lines"},
      // A file that just stops is refused after its last line has run (blank lines and
      // comments still count as lines read).
      {"G0 X1\nG0 X2\n", 2, "ends without M2 or M30", 2, "last line is taken for the end", true},
      {"G0 X1\nG0 X2\n\n(done)", 4, "ends without M2 or M30", 2, "last line is taken for the end", true},
      {"%\nG0 X1\nG0 X2", 3, "ends without the closing '%'", 2, "last line is taken for the end", true},
      {"o1 sub\nG0 X#1\no1 endsub\no1 call [4]\n", 3, "ends without M2 or M30", 4, "last line", true},
      {"G0 X3\no1 sub\nG0 X#1\no1 endsub\n", 4, "ends without M2 or M30", 3, "last line", true},
  };
  for (const Case& c : cases) {
    auto strict = RunProgram(c.program, kDefaultLineLimit, false, c.asWritten);
    ASSERT_EQ(strict.outcome.end, GcodeEnd::kFailed) << c.program;
    EXPECT_EQ(strict.outcome.error.line, c.line) << c.program;
    EXPECT_NE(strict.outcome.error.message.find(c.fault), std::string::npos) << strict.outcome.error.message;
    // A missing end is found only once every move has been made.
    if (c.asWritten) EXPECT_NEAR(strict.end.x, c.x, 1e-9) << c.program;
    auto lenient = RunProgram(c.program, kDefaultLineLimit, true, c.asWritten);
    EXPECT_NEAR(lenient.end.x, c.x, 1e-9) << c.program;
    ASSERT_EQ(lenient.outcome.notices.size(), 1u) << c.program;
    EXPECT_EQ(lenient.outcome.notices[0].line, c.line) << c.program;
    EXPECT_NE(lenient.outcome.notices[0].message.find(c.notice), std::string::npos)
        << lenient.outcome.notices[0].message;
  }
  // Lines are still counted however they end when the lenient reader takes lone returns.
  auto counted = RunProgram("G0 X1\rG0 X2\rG0 L1\r", kDefaultLineLimit, true);
  EXPECT_EQ(counted.outcome.error.line, 3);
  EXPECT_NE(counted.outcome.error.message.find("an L word needs"), std::string::npos);
}

// Words of axes a three-axis mill lacks are read (a fault in them is still one) and passed
// over with one notice at the first line that has them.
TEST(GcodeInterpreter, RotaryAndExtraAxesArePassedOverWithANotice) {
  auto run = RunProgram("G0 X1\nG0 X2 B90 A[10*2]\nG1 X3 W1 F60\nG0 C5\n");
  ASSERT_EQ(run.outcome.end, GcodeEnd::kFinished) << run.outcome.error.message;
  EXPECT_TRUE(Near(run.end, {3.0, 0.0, 0.0}));
  ASSERT_EQ(run.outcome.notices.size(), 1u);
  EXPECT_EQ(run.outcome.notices[0].line, 2);
  EXPECT_NE(run.outcome.notices[0].message.find("the A and B words are passed over"), std::string::npos)
      << run.outcome.notices[0].message;
  EXPECT_EQ(RunProgram("G0 A1 A2").outcome.error.message, "two A words on one line");
  EXPECT_EQ(RunProgram("G0 B[1/0]").outcome.end, GcodeEnd::kFailed);
}

TEST(GcodeInterpreter, WhatRanBeforeAFaultStays) {
  auto run = RunProgram("G1 X5 F60\nG1 Y5\nG1 X[1/0]\nG1 X0\n");
  ASSERT_EQ(run.outcome.end, GcodeEnd::kFailed);
  EXPECT_EQ(run.outcome.error.line, 3);
  EXPECT_EQ(run.sink.moves.size(), 2u);
  EXPECT_EQ(FormatGcodeError(run.outcome.error), "Line 3: the X word: division by zero");
}

TEST(GcodeInterpreter, EndlessLoopsAreBoundedAndPolled) {
  auto run = RunProgram("o1 while [1]\no1 endwhile\n", 5000);
  ASSERT_EQ(run.outcome.end, GcodeEnd::kFailed);
  EXPECT_NE(run.outcome.error.message.find("loop without end"), std::string::npos);
  EXPECT_EQ(run.outcome.lines, 5001);
  // Polled every kPollInterval lines, moving or not.
  EXPECT_EQ(run.sink.polls, 5000 / kPollInterval);

  std::string text = "O1 WHILE [1]\nO1 ENDWHILE\n";
  testing::RecordingMotionSink sink;
  sink.stopAtPoll = 3;
  GcodeOptions options;
  GcodeInterpreter interpreter(text.data(), static_cast<int32_t>(text.size()), options, sink);
  EXPECT_EQ(interpreter.Run().end, GcodeEnd::kStopped);
  EXPECT_EQ(sink.polls, 3);
}

// #5410 tells the diameter of the tool in the spindle, in the program's unit: from the table,
// or the tool of Tool Setup for a tool the table lacks.
TEST(GcodeInterpreter, TheToolDiameterParameterFollowsTheTable) {
  std::string text = "G0 X#5410\nT2 M6\nG0 Y#5410\nT9 M6 G20\nG0 Z#5410\nM2\n";
  ToolTable table;
  table[2].diameter = 6.35f;
  testing::RecordingMotionSink sink;
  GcodeOptions options;
  options.toolTable = &table;
  options.setupToolDiameter = 3.0;
  GcodeInterpreter interpreter(text.data(), static_cast<int32_t>(text.size()), options, sink);
  ASSERT_EQ(interpreter.Run().end, GcodeEnd::kFinished);
  EXPECT_TRUE(Near(interpreter.position(), {3.0, static_cast<double>(6.35f), 3.0}, 1e-6));

  // G10 L1, L10 and L11 set a tool's radius in the controller's table; a tool the table
  // lacks cannot be set.
  std::string set =
      "T2 M6\nG10 L1 P2 R2\nG0 X#5410\nG10 L10 P2 R1.5 Z0\nG0 Y#5410\nG20 G10 L11 P2 R.5\nG0 Z#5410\nM2\n";
  GcodeInterpreter setting(set.data(), static_cast<int32_t>(set.size()), options, sink);
  ASSERT_EQ(setting.Run().end, GcodeEnd::kFinished);
  EXPECT_TRUE(Near(setting.position(), {4.0, 3.0, 25.4}, 1e-9));
  std::string missing = "G10 L1 P5 R1\n";
  GcodeInterpreter refusing(missing.data(), static_cast<int32_t>(missing.size()), options, sink);
  const GcodeOutcome outcome = refusing.Run();
  EXPECT_EQ(outcome.error, (GcodeError{1, "tool 5 is not in the tool table"}));
}

// A tool length offset moves nothing; where the tool stands is said anew in program Z, so
// the next move without a Z word goes to the shifted level, as on the controller. M6 reads
// the position back from the machine.
TEST(GcodeInterpreter, ToolLengthOffsetsShiftWhereTheToolStands) {
  ToolTable table;
  table[2].length = 10.0f;
  table[3].length = 2.5f;
  testing::RecordingMotionSink sink;
  GcodeOptions options;
  options.toolTable = &table;
  std::string text = "G0 Z5\nT2 M6\nG43\nG0 X1\nG43.2 H3\nG0 X2\nG49\nG0 X3\nG43 H3 Z1\nG43 H7\nM2\n";
  GcodeInterpreter interpreter(text.data(), static_cast<int32_t>(text.size()), options, sink);
  const GcodeOutcome outcome = interpreter.Run();
  EXPECT_EQ(outcome.error, (GcodeError{10, "tool 7 is not in the tool table"}));
  ASSERT_EQ(sink.moves.size(), 5u);
  EXPECT_TRUE(Near(sink.moves[1].to, {1.0, 0.0, -5.0}));
  EXPECT_TRUE(Near(sink.moves[2].to, {2.0, 0.0, -7.5}));
  EXPECT_TRUE(Near(sink.moves[3].to, {3.0, 0.0, 5.0}));
  EXPECT_TRUE(Near(sink.moves[4].to, {3.0, 0.0, 1.0}));  // a Z word on the line is the level itself
}

// A sub the program calls but does not define comes from its file (NAME.ngc beside the
// program or on the search path): it runs when called and only then, it may call further
// files, and a fault in it names the file and its line at the line that called it.
TEST(GcodeInterpreter, SubroutinesFromFilesOfTheirOwn) {
  const std::map<std::string, std::string> files = {
      {"TRIPLE", "o<triple> sub\no<triple> return [#1*3]\no<triple> endsub\nG0 X99\n"},
      {"OUTER", "(calls another file)\no<outer> sub\no<triple> call [#1+1]\nG0 Y#<_value>\no<outer> endsub\n"},
      {"BROKEN", "o<broken> sub\nG1 X1 E2\no<broken> endsub\n"},
  };
  GcodeOptions options;
  std::vector<std::string> asked;
  options.findSubroutine = [&](std::string_view name, std::string& text, std::string& file) {
    asked.emplace_back(name);
    const auto found = files.find(std::string(name));
    if (found == files.end()) return false;
    text = found->second;
    file = "x.ngc";
    return true;
  };
  auto run = [&](std::string text) {
    testing::RecordingMotionSink sink;
    GcodeInterpreter interpreter(text.data(), static_cast<int32_t>(text.size()), options, sink);
    const GcodeOutcome outcome = interpreter.Run();
    return std::make_pair(outcome, interpreter.position());
  };
  auto [called, at] = run("O<TRIPLE> CALL [2]\nG0 X#<_VALUE>\nO<OUTER> CALL [4]\nM2\n");
  EXPECT_EQ(called.end, GcodeEnd::kFinished) << called.error.message;
  EXPECT_TRUE(Near(at, {6.0, 15.0, 0.0}));  // and no X99 after the last line of the program
  auto [broken, ignored] = run("G0 X1\nO<BROKEN> CALL\n");
  EXPECT_EQ(broken.error, (GcodeError{2, "x.ngc line 2: unknown word \"E\""}));
  auto [missing, nowhere] = run("O<NOWHERE> CALL\n");
  EXPECT_EQ(missing.end, GcodeEnd::kFailed);
  EXPECT_NE(missing.error.message.find("no O<NOWHERE> sub"), std::string::npos) << missing.error.message;
}

TEST(GcodeInterpreter, ToolChanges) {
  auto run = RunProgram("T3 M6\nT5\nG0 X1\nM6\nM61 Q2\nG0 X#<_current_tool>\n");
  ASSERT_EQ(run.outcome.end, GcodeEnd::kFinished) << run.outcome.error.message;
  EXPECT_EQ(run.sink.tools, (std::vector<int32_t>{3, 5, 2}));
  EXPECT_EQ(run.end.x, 2.0);

  std::string text = "G0 X1\nT4 M6\nG0 X2\n";
  testing::RecordingMotionSink sink;
  sink.refuseTool = 4;
  GcodeOptions options;
  GcodeInterpreter interpreter(text.data(), static_cast<int32_t>(text.size()), options, sink);
  const GcodeOutcome outcome = interpreter.Run();
  EXPECT_EQ(outcome.end, GcodeEnd::kFailed);
  EXPECT_EQ(outcome.error, (GcodeError{2, "tool refused"}));
}

}  // namespace
}  // namespace kelvora::gcode
