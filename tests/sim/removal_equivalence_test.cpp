// The material removal against a literal transcription of its rules (removal_reference.h):
// heights bit for bit and graph samples exactly, for every tool kind, both forms of a move,
// with and without Z smoothing, at dot sizes below, at and above one step.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "removal_reference.h"
#include "sim/material_removal.h"
#include "sim/removal_kernels.h"

namespace kelvora {
namespace {

class Graph : public GraphSink {
 public:
  bool IsVisible() const override { return true; }
  void SetSamplingInterval(float seconds) override { interval = seconds; }
  void SetScale(float value) override { scale = value; }
  void AddSample(int32_t index, float value) override { samples.emplace_back(index, value); }
  void AddEmptySamples(int32_t firstIndex, int64_t count) override { empty.emplace_back(firstIndex, count); }
  float interval = 0.0f;
  float scale = 0.0f;
  std::vector<std::pair<int32_t, float>> samples;
  std::vector<std::pair<int32_t, int64_t>> empty;
};

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

struct Tool {
  const char* name;
  CuttingProfile profile;
};

std::vector<Tool> Tools() {
  std::vector<Tool> tools;
  auto add = [&](const char* name, int32_t kind, float diameter) {
    Tool tool{name, {}};
    tool.profile.toolKind = kind;
    tool.profile.toolDiameter = diameter;
    tools.push_back(tool);
    return &tools.back().profile;
  };
  add("square", kSquareEndMill, 1.0f);
  add("ball", kBallEndMill, 1.1f);
  CuttingProfile* v = add("engraving", kEngravingTool, 1.0f);
  v->tipDiameter = 0.1f;
  v->tipAngle = 30.0f;
  CuttingProfile* flat = add("engraving flat tip", kEngravingTool, 0.8f);
  flat->tipDiameter = 0.3f;
  flat->tipAngle = 60.0f;
  // Uncut core, a flank that rises and falls again, and an outer lip.
  CuttingProfile* custom = add("custom", kCustomTool, 0.0f);
  custom->toolProfileText = "0.05,0.2;0.2,0.05;0.3,0.4;0.4,0.1;0.5,0.6;";
  return tools;
}

struct Grid {
  int32_t scale, zoom, matX, matY;
};
constexpr Grid kGrids[] = {{1, 1, 100, 80}, {4, 1, 60, 44}, {1, 4, 120, 96}};

class RemovalEquivalence : public ::testing::TestWithParam<bool> {
 protected:
  // The AVX-512 loops where the processor has them, or the portable loops everywhere.
  void SetUp() override { UseWideCellLoops(GetParam()); }
  void TearDown() override { UseWideCellLoops(true); }
};

TEST_P(RemovalEquivalence, BothFormsCutLikeTheLiteralRules) {
  for (const Tool& tool : Tools()) {
    for (const Grid& grid : kGrids) {
      Footprint footprint;
      ASSERT_TRUE(footprint.Build(tool.profile, 40, grid.scale, grid.zoom));
      Workpiece fresh;
      fresh.scale = grid.scale;
      fresh.zoom = grid.zoom;
      fresh.matX = grid.matX;
      fresh.matY = grid.matY;
      fresh.matZ = 200;
      fresh.heights.assign(static_cast<size_t>(grid.matX) * grid.matY, fresh.TopHeight());
      const std::vector<StraightMove> path =
          testing::MixedPath(fresh, footprint.R() * grid.scale / grid.zoom + 1, 7u + grid.scale * 31u, 160);
      for (bool accounting : {false, true}) {
        for (bool smoothing : {false, true}) {
          SCOPED_TRACE(::testing::Message()
                       << tool.name << " scale " << grid.scale << " zoom " << grid.zoom
                       << (accounting ? " accounting" : " normal") << (smoothing ? " smooth" : ""));
          Workpiece real = fresh, literal = fresh;
          Graph realVolume, realLength, literalVolume, literalLength;
          MaterialRemoval removal(real, footprint);
          testing::ReferenceRemoval reference(literal, footprint);
          removal.AttachGraphs(&realVolume, &realLength, 0.05f);
          reference.AttachGraphs(&literalVolume, &literalLength, 0.05f);
          removal.BeginRun(accounting, smoothing, 1);
          reference.BeginRun(accounting, smoothing, 1);
          for (size_t i = 0; i < path.size(); ++i) {
            const StraightMove& move = path[i];
            removal.ClearCellsChanged();
            reference.ClearCellsChanged();
            if (i % 13 == 5) {
              // The plotter's plunge: a plain stamp of its own.
              const auto z = static_cast<float>(move.z0 - 3);
              removal.Stamp(move.x0, move.y0, z);
              reference.Stamp(move.x0, move.y0, z);
            }
            if (accounting) {
              removal.MoveWithAccounting(move, 300.0f);
              reference.MoveWithAccounting(move, 300.0f, 0);
            } else {
              removal.Move(move);
              reference.Move(move);
            }
            ASSERT_EQ(removal.CellsChanged(), reference.CellsChanged());
          }
          removal.FinishRun();
          ASSERT_TRUE(SameBits(real.heights, literal.heights));
          EXPECT_NE(real.heights, fresh.heights);
          EXPECT_EQ(realVolume.samples, literalVolume.samples);
          EXPECT_EQ(realLength.samples, literalLength.samples);
          EXPECT_EQ(realVolume.empty, literalVolume.empty);
          if (accounting) {
            EXPECT_GT(realVolume.samples.size(), 20u);
          }
        }
      }
    }
  }
}

// Deep plunges of the accounting form: below the workpiece most of their steps repeat the
// account of an earlier step and are counted, not stamped; the heights, the graph samples and
// the graph clock still come out as stamping every step gives them. Through binades of the
// float depth, past the point where the footprint's uncut corners reach the block (32767
// dots down), where the float depth changes every other step only and its sum with 32767
// lies halfway between two floats, into a hole cut before and at the grid's edge.
TEST_P(RemovalEquivalence, DeepPlungesCountRepeatedStepsAsStampingEveryStepWould) {
  CuttingProfile square, small, ball, tiny;
  square.toolDiameter = 1.0f;
  small.toolDiameter = 0.25f;
  ball.toolKind = kBallEndMill;
  ball.toolDiameter = 0.9f;
  tiny.toolDiameter = 0.07f;
  const struct {
    const char* what;
    const CuttingProfile& tool;
    int32_t scale, zoom;
    std::vector<StraightMove> moves;  // vertical moves, in steps
  } cases[] = {
      {"square from the top, scale 4", square, 4, 1, {{100, 80, 200, 100, 80, -500000}}},
      {"ball, scale 3", ball, 3, 1, {{90, 90, 200, 90, 90, -400000}}},
      {"small square, zoom 4", small, 1, 4, {{30, 20, 200, 30, 20, -60000}}},
      {"into a hole cut before, a step aside",
       square,
       4,
       1,
       {{100, 80, 200, 100, 80, -200000}, {104, 80, 200, 104, 80, -450000}}},
      {"at the corner of the grid", ball, 4, 1, {{0, 0, 200, 0, 0, -300000}}},
      {"past 2^24 dots: repeated depths and halfway sums",
       tiny,
       1,
       1,
       {{40, 40, 200, 40, 40, 0}, {40, 40, -(1 << 24) + 64, 40, 40, -(1 << 24) - 1500000}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Footprint footprint;
    ASSERT_TRUE(footprint.Build(c.tool, 40, c.scale, c.zoom));
    Workpiece fresh;
    fresh.scale = c.scale;
    fresh.zoom = c.zoom;
    fresh.matX = 60;
    fresh.matY = 44;
    fresh.matZ = 200;
    fresh.heights.assign(static_cast<size_t>(fresh.matX) * fresh.matY, fresh.TopHeight());
    Workpiece real = fresh, literal = fresh;
    Graph realVolume, realLength, literalVolume, literalLength;
    MaterialRemoval removal(real, footprint);
    testing::ReferenceRemoval reference(literal, footprint);
    removal.AttachGraphs(&realVolume, &realLength, 0.5f);
    reference.AttachGraphs(&literalVolume, &literalLength, 0.5f);
    removal.BeginRun(true, false, 1);
    reference.BeginRun(true, false, 1);
    for (const StraightMove& move : c.moves) {
      removal.MoveWithAccounting(move, 1000.0f);
      reference.MoveWithAccounting(move, 1000.0f, 0);
    }
    removal.FinishRun();
    ASSERT_TRUE(SameBits(real.heights, literal.heights));
    EXPECT_EQ(realVolume.samples, literalVolume.samples);
    EXPECT_EQ(realLength.samples, literalLength.samples);
    EXPECT_EQ(realVolume.empty, literalVolume.empty);
    EXPECT_EQ(removal.sampleIndex(), reference.sampleIndex());
    EXPECT_EQ(removal.timeAccumulator(), reference.timeAccumulator());
    EXPECT_GT(realVolume.samples.size(), 100u);
  }
}

INSTANTIATE_TEST_SUITE_P(CellLoops, RemovalEquivalence, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Wide" : "Portable"; });

}  // namespace
}  // namespace kelvora
