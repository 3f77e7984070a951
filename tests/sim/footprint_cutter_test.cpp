// A strip's cutter passes over the moves that cannot reach its strip; it must come out of each
// with the decisions a cutter that took the move's steps comes out with, or the next move
// near its strip could be cut differently from one cutter over the whole grid.

#include "sim/footprint_cutter.h"

#include <gtest/gtest.h>

#include <vector>

#include "removal_reference.h"

namespace kelvora {
namespace {

TEST(FootprintCutter, PassingOverAMoveLeavesTheDecisionsOfItsSteps) {
  struct Grid {
    int32_t scale, zoom;
  } grids[] = {{1, 1}, {4, 1}, {1, 4}};
  for (const Grid& grid : grids) {
    for (int32_t kind : {kSquareEndMill, kEngravingTool}) {
      CuttingProfile tool;
      tool.toolKind = kind;
      tool.toolDiameter = 1.0f;
      Footprint footprint;
      ASSERT_TRUE(footprint.Build(tool, 40, grid.scale, grid.zoom));
      FootprintSpans spans;
      spans.Update(footprint);
      Workpiece workpiece;
      workpiece.scale = grid.scale;
      workpiece.zoom = grid.zoom;
      workpiece.matX = 160;
      workpiece.matY = 120;
      workpiece.matZ = 200;
      workpiece.heights.assign(160 * 120, workpiece.TopHeight());
      const std::vector<StraightMove> path = testing::MixedPath(workpiece, footprint.R() * grid.scale / grid.zoom + 1,
                                                                5u + static_cast<uint32_t>(grid.zoom), 400);
      for (bool smoothing : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "scale " << grid.scale << " zoom " << grid.zoom << " kind " << kind
                                          << (smoothing ? " smooth" : ""));
        const float highest = workpiece.TopHeight();
        Workpiece cut = workpiece;
        FootprintCutter stepping(cut, footprint, spans), passing(cut, footprint, spans);
        stepping.BeginRun(smoothing, highest);
        passing.BeginRun(smoothing, highest);
        for (size_t i = 0; i < path.size(); ++i) {
          if (i % 13 == 5) {
            const auto z = static_cast<float>(path[i].z0 - 3);
            stepping.Stamp(path[i].x0, path[i].y0, z);
            passing.PassOverStamp(path[i].x0, path[i].y0, z);
            ASSERT_TRUE(passing.SameDecisions(stepping)) << "stamp before move " << i;
          }
          stepping.Move(path[i]);
          passing.PassOver(path[i]);
          ASSERT_TRUE(passing.SameDecisions(stepping)) << "move " << i;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kelvora
