// Cutting runs that lower the cells on several threads against the same runs on one thread
// and against the literal rules: the same heights, bit for bit, for every tool kind and every
// command set (standard G-code with tool changes too), across batch borders and across stops.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "recording_fakes.h"
#include "removal_reference.h"
#include "sim/cutting_run.h"
#include "sim/gcode/gcode_tool_table.h"
#include "sim/material_removal.h"

namespace kelvora {
namespace {

struct Point {
  int32_t x, y, z;  // steps from the grid corner; z below the top surface when negative
};

// Passes along X, then passes along Y, then a few diagonals: more moves than one batch holds,
// the depth changing on almost every move. Positions in steps at 40 steps per mm.
std::vector<Point> Raster(int32_t spanX, int32_t spanY) {
  std::vector<Point> points;
  int32_t k = 0;
  auto depth = [&] { return -(4 + (k++ * 7) % 11); };
  for (int32_t y = 0, pass = 0; y <= spanY; y += 3, ++pass) {
    for (int32_t i = 0; i <= spanX; i += 5) points.push_back({pass % 2 == 0 ? i : spanX - i, y, depth()});
  }
  for (int32_t x = 0, pass = 0; x <= spanX; x += 3, ++pass) {
    for (int32_t i = 0; i <= spanY; i += 5) points.push_back({x, pass % 2 == 0 ? i : spanY - i, depth()});
  }
  for (int32_t i = 0; i < 40; ++i) points.push_back({(i * 37) % spanX, (i * 53) % spanY, depth()});
  return points;
}

std::string ToolPath(CommandSet set, const std::vector<Point>& points) {
  std::string text;
  char line[96];
  auto append = [&](int n) { text.append(line, static_cast<size_t>(n)); };
  switch (set) {
    case kZCommandSet:
      text = "^IN;V 20;";
      for (const Point& p : points) append(std::snprintf(line, sizeof line, "Z%d,%d,%d;", p.x, p.y, p.z));
      break;
    case kNcCodeSet:
      text = "%\nG90 F600.\n";
      for (const Point& p : points) {
        append(std::snprintf(line, sizeof line, "X%.3f Y%.3f Z%.3f\n", p.x / 40.0, p.y / 40.0, p.z / 40.0));
      }
      break;
    case kPlotterSet:
      // Level grooves at a pen depth that changes every few pairs, each pen-down pair plunging.
      text = "IN;VS5;";
      for (size_t i = 0; i < points.size(); ++i) {
        if (i % 7 == 0) append(std::snprintf(line, sizeof line, "!PZ%d,5;", points[i].z));
        append(std::snprintf(line, sizeof line, "%s%d,%d;", i % 23 == 0 ? "PU" : "PD", points[i].x, points[i].y));
      }
      break;
    case kStandardGcodeSet:
      // The tool of the table's two changes every few hundred moves.
      text = "G21 G90 G17 G94\nG1 F600\n";
      for (size_t i = 0; i < points.size(); ++i) {
        if (i % 700 == 350) append(std::snprintf(line, sizeof line, "T%d M6\n", static_cast<int>(i / 700 % 2) + 1));
        const Point& p = points[i];
        append(std::snprintf(line, sizeof line, "X%.3f Y%.3f Z%.3f\n", p.x / 40.0, p.y / 40.0, p.z / 40.0));
      }
      break;
  }
  return text;
}

// The tool table of the standard G-code runs.
const gcode::ToolTable kTools = {{1, {kBallEndMill, 1.2f, 0.32f, 24.2f, "", {}}},
                                 {2, {kSquareEndMill, 0.7f, 0.32f, 24.2f, "", {}}}};

std::vector<CuttingProfile> ToolKinds() {
  std::vector<CuttingProfile> tools(5);
  tools[0].toolKind = kSquareEndMill;
  tools[1].toolKind = kBallEndMill;
  tools[2].toolKind = kEngravingTool;
  tools[2].tipDiameter = 0.1f;
  tools[2].tipAngle = 30.0f;
  tools[3].toolKind = kEngravingTool;
  tools[3].tipDiameter = 0.3f;
  tools[3].tipAngle = 60.0f;
  tools[4].toolKind = kCustomTool;
  tools[4].toolProfileText = "0.05,0.2;0.2,0.05;0.3,0.4;0.4,0.1;0.5,0.6;";
  for (CuttingProfile& tool : tools) tool.toolDiameter = 1.0f;
  return tools;
}

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// A 6 x 4 mm block at 1016 steps per inch and scale 1: 240 x 160 cells, 400 steps thick.
class ThreadedCutting : public ::testing::Test {
 protected:
  ThreadedCutting() {
    fresh_.scale = 1;
    fresh_.matX = 240;
    fresh_.matY = 160;
    fresh_.matZ = 400;
    fresh_.heights.assign(240 * 160, fresh_.TopHeight());
  }

  // Runs the bytes on `sink` with `threads`, resuming after each stop until the end, and
  // returns the heights after every run. Standard G-code changes tools through `changer`.
  std::vector<std::vector<float>> Run(CuttingSink& sink, Workpiece& workpiece, const CuttingProfile& profile,
                                      const std::string& bytes, int32_t threads, std::vector<int> stops = {},
                                      bool standardGcode = false, gcode::ToolChanger* changer = nullptr) {
    CuttingRunState state;
    state.ResetForToolPath(1016, static_cast<int32_t>(bytes.size()));
    state.animateCutting = 0;
    testing::FakeObserver observer;
    std::vector<std::vector<float>> after;
    size_t next = 0;
    for (;;) {
      observer.stopAtCheck = next < stops.size() ? observer.stopChecks + stops[next++] : 0;
      state.RequestResume(static_cast<int32_t>(bytes.size()));
      CuttingRunRequest request{.workpiece = workpiece,
                                .profile = profile,
                                .data = bytes.data(),
                                .length = static_cast<int32_t>(bytes.size()),
                                .threads = threads,
                                .sink = sink,
                                .observer = observer,
                                .standardGcode = standardGcode,
                                .toolChanger = changer};
      const CuttingRunResult result = RunCutting(state, request);
      after.push_back(workpiece.heights);
      if (!result.stopped) return after;
    }
  }

  Workpiece fresh_;
};

TEST_F(ThreadedCutting, EveryThreadCountCutsTheBitsOfOneThread) {
  const std::vector<Point> points = Raster(240, 160);
  for (CommandSet set : {kZCommandSet, kPlotterSet, kNcCodeSet, kStandardGcodeSet}) {
    const std::string bytes = ToolPath(set, points);
    const bool standard = set == kStandardGcodeSet;  // its tool changes keep the one tool here
    for (const CuttingProfile& tool : ToolKinds()) {
      SCOPED_TRACE(::testing::Message() << "set " << set << " tool " << tool.toolKind << " tip " << tool.tipAngle);
      Footprint footprint;
      ASSERT_TRUE(footprint.Build(tool, 40, 1, 1));
      Workpiece literal = fresh_;
      testing::ReferenceRemoval reference(literal, footprint);
      const std::vector<float> expected = Run(reference, literal, tool, bytes, 1, {}, standard).back();
      ASSERT_NE(expected, fresh_.heights);
      for (int32_t threads : {1, 3, 8}) {
        Workpiece workpiece = fresh_;
        MaterialRemoval removal(workpiece, footprint);
        EXPECT_TRUE(SameBits(Run(removal, workpiece, tool, bytes, threads, {}, standard).back(), expected)) << threads;
      }
    }
  }
}

// Standard G-code switches the footprint at every tool change: the moves held back before a
// change are cut with the tool they were made with.
TEST_F(ThreadedCutting, ToolChangesOfStandardGcodeCutTheBitsOfOneThread) {
  const std::string bytes = ToolPath(kStandardGcodeSet, Raster(240, 160));
  for (const CuttingProfile& tool : ToolKinds()) {
    SCOPED_TRACE(::testing::Message() << "tool " << tool.toolKind << " tip " << tool.tipAngle);
    Footprint footprint;
    ASSERT_TRUE(footprint.Build(tool, 40, 1, 1));
    std::vector<float> single;
    for (int32_t threads : {1, 3, 8}) {
      Workpiece workpiece = fresh_;
      MaterialRemoval removal(workpiece, footprint);
      gcode::FootprintToolChanger changer(kTools, tool, footprint, removal, 40, 1, 1);
      const std::vector<float> heights = Run(removal, workpiece, tool, bytes, threads, {}, true, &changer).back();
      EXPECT_EQ(&removal.footprint(), &footprint);
      if (threads == 1) {
        single = heights;
        ASSERT_NE(single, fresh_.heights);
      } else {
        EXPECT_TRUE(SameBits(heights, single)) << threads;
      }
    }
  }
}

// Moves of every kind, straight to the material removal, at dot sizes below, at and above one
// step: a strip's cutter passes over the moves that cannot reach it and must take the same
// decisions as one cutter over the whole grid.
TEST_F(ThreadedCutting, MixedMovesCutLikeTheLiteralRulesOnEveryThreadCount) {
  struct Grid {
    int32_t scale, zoom, matX, matY;
  } grids[] = {{1, 1, 520, 120}, {4, 1, 420, 140}, {1, 4, 720, 100}};
  for (const Grid& grid : grids) {
    for (const CuttingProfile& tool : ToolKinds()) {
      Footprint footprint;
      ASSERT_TRUE(footprint.Build(tool, 40, grid.scale, grid.zoom));
      Workpiece fresh;
      fresh.scale = grid.scale;
      fresh.zoom = grid.zoom;
      fresh.matX = grid.matX;
      fresh.matY = grid.matY;
      fresh.matZ = 200;
      fresh.heights.assign(static_cast<size_t>(grid.matX) * grid.matY, fresh.TopHeight());
      const std::vector<StraightMove> path =
          testing::MixedPath(fresh, footprint.R() * grid.scale / grid.zoom + 1, 11u + grid.zoom * 17u, 600);
      for (bool smoothing : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "scale " << grid.scale << " zoom " << grid.zoom << " tool "
                                          << tool.toolKind << " tip " << tool.tipAngle << (smoothing ? " smooth" : ""));
        Workpiece literal = fresh;
        testing::ReferenceRemoval reference(literal, footprint);
        reference.BeginRun(false, smoothing, 1);
        for (size_t i = 0; i < path.size(); ++i) {
          if (i % 13 == 5) reference.Stamp(path[i].x0, path[i].y0, static_cast<float>(path[i].z0 - 3));
          reference.Move(path[i]);
        }
        // One thread too: nothing looks at the cells between the moves, so the last
        // placements of a move wait for the next move's.
        for (int32_t threads : {1, 2, 7}) {
          Workpiece workpiece = fresh;
          MaterialRemoval removal(workpiece, footprint);
          removal.BeginRun(false, smoothing, threads);
          for (size_t i = 0; i < path.size(); ++i) {
            if (i % 13 == 5) removal.Stamp(path[i].x0, path[i].y0, static_cast<float>(path[i].z0 - 3));
            removal.Move(path[i]);
          }
          removal.FinishRun();
          EXPECT_TRUE(SameBits(workpiece.heights, literal.heights)) << threads;
        }
      }
    }
  }
}

// A relief raster like the finest grids see: short moves along X one after the other, the
// depth going down for a stretch and up for the next, passes a fraction of the tool apart. The
// steps of a move going down leave most cells to the whole footprint it ends with, and that
// one to the next move's going deeper; a move going up leaves its start to the footprint
// before. Every such hand-over must come out as the literal rules do.
TEST_F(ThreadedCutting, ReliefRastersCutLikeTheLiteralRules) {
  struct Case {
    int32_t step;    // length of a move in steps
    int32_t period;  // moves from one crest of the relief to the next
    int32_t fall;    // steps the depth changes by at most per move
    int32_t scale;
  } cases[] = {{5, 12, 2, 1}, {8, 6, 5, 1}, {3, 20, 1, 1}, {8, 10, 4, 4}};
  for (const Case& c : cases) {
    for (const CuttingProfile& tool : ToolKinds()) {
      Footprint footprint;
      ASSERT_TRUE(footprint.Build(tool, 40, c.scale, 1));
      Workpiece fresh;
      fresh.scale = c.scale;
      fresh.matX = 260;
      fresh.matY = 90;
      fresh.matZ = 200;
      fresh.heights.assign(static_cast<size_t>(fresh.matX) * fresh.matY, fresh.TopHeight());
      std::vector<StraightMove> path;
      const int32_t spanX = fresh.matX * c.scale, spanY = fresh.matY * c.scale;
      auto depth = [&](int32_t k) {
        const int32_t phase = k % (2 * c.period);
        return fresh.matZ - 4 - c.fall * (phase < c.period ? phase : 2 * c.period - phase);
      };
      int32_t x = -footprint.R() * c.scale, y = 0, z = depth(0), k = 0;
      for (int32_t pass = 0; y <= spanY; ++pass, y += footprint.R() * c.scale / 3 + 1) {
        const int32_t sign = pass % 2 == 0 ? 1 : -1;
        path.push_back({x, y - (pass > 0 ? footprint.R() * c.scale / 3 + 1 : 0), z, x, y, z});
        while (sign > 0 ? x < spanX + footprint.R() * c.scale : x > -footprint.R() * c.scale) {
          const int32_t nz = depth(++k);
          path.push_back({x, y, z, x + sign * c.step, y, nz});
          x += sign * c.step, z = nz;
        }
      }
      for (bool smoothing : {false, true}) {
        SCOPED_TRACE(::testing::Message()
                     << "move " << c.step << " period " << c.period << " fall " << c.fall << " scale " << c.scale
                     << " tool " << tool.toolKind << " tip " << tool.tipAngle << (smoothing ? " smooth" : ""));
        Workpiece literal = fresh;
        testing::ReferenceRemoval reference(literal, footprint);
        reference.BeginRun(false, smoothing, 1);
        for (const StraightMove& move : path) reference.Move(move);
        for (int32_t threads : {0, 1, 3}) {
          Workpiece workpiece = fresh;
          MaterialRemoval removal(workpiece, footprint);
          removal.BeginRun(false, smoothing, threads);
          for (const StraightMove& move : path) removal.Move(move);
          removal.FinishRun();
          EXPECT_TRUE(SameBits(workpiece.heights, literal.heights)) << threads;
        }
      }
    }
  }
}

// A stopped run has lowered every cell of its moves by the time it returns, however many
// threads cut them, and resuming brings the same end.
TEST_F(ThreadedCutting, StopsLeaveTheCellsOfOneThread) {
  const std::string bytes = ToolPath(kNcCodeSet, Raster(240, 160));
  const CuttingProfile tool = ToolKinds()[1];
  Footprint footprint;
  ASSERT_TRUE(footprint.Build(tool, 40, 1, 1));
  const std::vector<int> stops = {1, 700, 3000, 13, 500};  // 4214 of about 5400 moves
  std::vector<std::vector<float>> single, threaded;
  for (int32_t threads : {1, 6}) {
    Workpiece workpiece = fresh_;
    MaterialRemoval removal(workpiece, footprint);
    (threads == 1 ? single : threaded) = Run(removal, workpiece, tool, bytes, threads, stops);
  }
  ASSERT_EQ(single.size(), stops.size() + 1);
  ASSERT_EQ(threaded.size(), single.size());
  for (size_t i = 0; i < single.size(); ++i) EXPECT_TRUE(SameBits(threaded[i], single[i])) << "after run " << i;
}

}  // namespace
}  // namespace kelvora
