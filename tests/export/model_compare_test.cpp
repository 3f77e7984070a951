// The design model: STL files read in both forms (and refused with a message), the model's
// top surface rasterised onto the cell centres, and the deviation of the cut from it.

#include "export/model_compare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "export/stl_file.h"
#include "export/stl_reader.h"
#include "export/workpiece_mesh.h"

namespace kelvora {
namespace {

constexpr int32_t kStepsPerMm = 40;  // with scale 4: cells of 0.1 mm

// 20 x 16 cells, 2 mm thick, with a pocket 0.5 mm deep, a hole cut through and a slope.
Workpiece CutBlock() {
  Workpiece w;
  w.matX = 20;
  w.matY = 16;
  w.matZ = 80;
  w.heights.assign(320, 20.0f);
  for (int32_t y = 3; y < 9; ++y) {
    for (int32_t x = 2; x < 8; ++x) w.At(x, y) = 15.0f;
  }
  w.At(5, 5) = -2.0f;
  for (int32_t y = 0; y < 16; ++y) {
    for (int32_t x = 12; x < 20; ++x) w.At(x, y) = 20.0f - 1.25f * static_cast<float>(x - 11);
  }
  return w;
}

std::vector<StlTriangle> MeshOf(const Workpiece& w) {
  std::vector<StlTriangle> triangles;
  BuildWorkpieceMesh(w, kStepsPerMm, [&](const MeshPoint& a, const MeshPoint& b, const MeshPoint& c) {
    triangles.push_back({a, b, c});
  });
  return triangles;
}

// A flat plate from (x0, y0) to (x1, y1) at height z, as two triangles.
std::vector<StlTriangle> Plate(float x0, float y0, float x1, float y1, float z) {
  return {{MeshPoint{x0, y0, z}, MeshPoint{x1, y0, z}, MeshPoint{x1, y1, z}},
          {MeshPoint{x0, y0, z}, MeshPoint{x1, y1, z}, MeshPoint{x0, y1, z}}};
}

TEST(StlReader, ReadsBothFormsAndRefusesWhatIsNotOne) {
  const Workpiece w = CutBlock();
  const std::vector<char> binary = EncodeWorkpieceStl(w, kStepsPerMm);
  const StlRead fromBinary = DecodeStl(std::string_view(binary.data(), binary.size()), "part.stl");
  ASSERT_TRUE(fromBinary.ok) << fromBinary.message;
  EXPECT_EQ(fromBinary.triangles, MeshOf(w));

  const std::string text =
      "solid plate\n facet normal 0 0 1\n  outer loop\n   vertex 0 0 1.5\n   vertex 2e0 0 1.5\n"
      "   vertex +2 -1.25 1.5\n  endloop\n endfacet\n"
      "facet normal 0 0 1 outer loop vertex 1 1 1 vertex 2 1 1 vertex 2 2 1 endloop endfacet\nendsolid plate\n";
  const StlRead fromText = DecodeStl(text, "plate.stl");
  ASSERT_TRUE(fromText.ok) << fromText.message;
  ASSERT_EQ(fromText.triangles.size(), 2u);
  EXPECT_EQ(fromText.triangles[0][2], (MeshPoint{2.0f, -1.25f, 1.5f}));
  EXPECT_EQ(fromText.triangles[1][0], (MeshPoint{1.0f, 1.0f, 1.0f}));

  const struct {
    std::string bytes;
    const char* message;
  } refused[] = {
      {"not a model at all", "m.stl: not an STL file (neither the binary form nor text beginning with \"solid\")"},
      {"solid x\nfacet outer loop vertex 0 0 0 vertex 1 0 0 endloop endfacet\n",
       "m.stl: line 2: a facet needs three vertices"},
      {"solid x\nfacet outer loop\nvertex 0 0 nan\n", "m.stl: line 3: a vertex needs three numbers"},
      {"solid x\nfacet outer loop vertex 0 0 0 vertex 1 0 0 vertex 1 1", "m.stl: line 2: a vertex needs three numbers"},
      {"solid x\nfacet outer loop vertex 0 0 0 vertex 1 0 0 vertex 1 1 0\n", "m.stl: the file ends inside a facet"},
      // Binary with a count that does not fit the size: cut short.
      {std::string(binary.data(), binary.size() - 10),
       "m.stl: not an STL file (neither the binary form nor text beginning with \"solid\")"},
  };
  for (const auto& r : refused) {
    const StlRead read = DecodeStl(r.bytes, "m.stl");
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.message, r.message);
  }
  std::vector<char> notANumber = binary;
  const float nan = std::nanf("");
  std::memcpy(notANumber.data() + 84 + 12, &nan, 4);
  const StlRead bad = DecodeStl(std::string_view(notANumber.data(), notANumber.size()), "m.stl");
  EXPECT_EQ(bad.message, "m.stl: triangle 1 has a corner that is not a number");
  EXPECT_FALSE(ReadStlFile("/nonexistent/part.stl").ok);
  EXPECT_FALSE(ReadStlFile("/").ok);
}

TEST(ModelCompare, ItsOwnMeshComparesToZero) {
  const Workpiece w = CutBlock();
  const DeviationMap map = CompareWithModel(w, kStepsPerMm, MeshOf(w), {0, 0, 0}, 0.001);
  ASSERT_EQ(map.deviationMm.size(), w.heights.size());
  EXPECT_EQ(map.cellsUnderModel, 320 - 1);  // all but the hole
  for (size_t n = 0; n < map.deviationMm.size(); ++n) EXPECT_NEAR(map.deviationMm[n], 0.0f, 1e-5f) << "cell " << n;
  EXPECT_LT(map.maxGougeMm, 1e-5);
  EXPECT_LT(map.maxLeftMm, 1e-5);
  EXPECT_EQ(map.gougeMm3, 0.0);
  EXPECT_EQ(map.leftMm3, 0.0);
  EXPECT_FALSE(map.worstGougeX.has_value());
  EXPECT_FALSE(map.GougeBeyondTolerance());
}

TEST(ModelCompare, AModelMovedByAKnownAmount) {
  const Workpiece w = CutBlock();
  const std::vector<StlTriangle> mesh = MeshOf(w);
  const double area = 2.0 * 1.6;  // mm^2 of the block
  // Raised: every cell is gouged by that much, but the hole, which the raised model covers
  // nowhere either.
  const DeviationMap up = CompareWithModel(w, kStepsPerMm, mesh, {0, 0, 0.3}, 0.01);
  EXPECT_NEAR(up.maxGougeMm, 0.3, 1e-5);
  EXPECT_NEAR(up.gougeMm3, 0.3 * (area - 0.01), 1e-4);
  EXPECT_EQ(up.leftMm3, 0.0);
  EXPECT_TRUE(up.GougeBeyondTolerance());
  ASSERT_TRUE(up.worstGougeX.has_value());
  // Lowered: material left everywhere, the hole's cell included.
  const DeviationMap down = CompareWithModel(w, kStepsPerMm, mesh, {0, 0, -0.3}, 0.01);
  EXPECT_NEAR(down.maxLeftMm, 0.3, 1e-5);
  EXPECT_NEAR(down.leftMm3, 0.3 * (area - 0.01), 1e-4);
  EXPECT_EQ(down.maxGougeMm, 0.0);
  // Within the tolerance nothing counts, and the worst gouge is not pointed at.
  const DeviationMap within = CompareWithModel(w, kStepsPerMm, mesh, {0, 0, 0.3}, 0.3001);
  EXPECT_EQ(within.gougeMm3, 0.0);
  EXPECT_FALSE(within.worstGougeX.has_value());
  // Two cells to the right: the pocket's walls show on two columns at each side.
  const DeviationMap across = CompareWithModel(w, kStepsPerMm, mesh, {0.2, 0, 0}, 0.01);
  const struct {
    int32_t x;
    float deviation;
  } row[] = {{0, 2.0f},                                     // the model no longer reaches these: no part there
             {1, 2.0f},  {2, -0.5f},                        // the cut has its pocket, the model still the top
             {3, -0.5f}, {4, 0.0f},  {7, 0.0f}, {8, 0.5f},  // the cut has the top, the model its pocket
             {9, 0.5f},  {10, 0.0f}};
  for (const auto& cell : row) EXPECT_NEAR(across.Deviation(cell.x, 4), cell.deviation, 1e-5) << "x " << cell.x;
}

TEST(ModelCompare, CellsTheModelDoesNotCoverBelongToNoPart) {
  Workpiece w = CutBlock();
  // A plate 1.5 mm high over the left half: the right half has all its material left.
  const DeviationMap map = CompareWithModel(w, kStepsPerMm, Plate(0.0f, 0.0f, 1.0f, 1.6f, 1.5f), {0, 0, 0}, 0.0);
  EXPECT_EQ(map.cellsUnderModel, 10 * 16);
  EXPECT_NEAR(map.Deviation(0, 0), 0.5, 1e-6);   // uncut: 2 mm over 1.5
  EXPECT_NEAR(map.Deviation(3, 4), 0.0, 1e-6);   // the pocket is on size
  EXPECT_NEAR(map.Deviation(5, 5), -1.5, 1e-6);  // the hole is a gouge through the plate
  EXPECT_NEAR(map.Deviation(10, 0), 2.0, 1e-6);  // no model: all of it is left
  EXPECT_NEAR(map.maxGougeMm, 1.5, 1e-6);
  EXPECT_EQ(map.worstGougeX, 5);
  EXPECT_EQ(map.worstGougeY, 5);
  // The top-most of two surfaces over one centre wins; a wall seen from above adds nothing.
  std::vector<StlTriangle> stacked = Plate(0.0f, 0.0f, 2.0f, 1.6f, 0.5f);
  for (const StlTriangle& t : Plate(0.0f, 0.0f, 2.0f, 1.6f, 2.0f)) stacked.push_back(t);
  stacked.push_back({MeshPoint{0.0f, 0.0f, 0.0f}, MeshPoint{2.0f, 0.0f, 0.0f}, MeshPoint{2.0f, 0.0f, 9.0f}});
  const std::vector<float> top = ModelTopHeights(stacked, w, kStepsPerMm, {0, 0, 0});
  for (float z : top) EXPECT_FLOAT_EQ(z, 2.0f);
}

}  // namespace
}  // namespace kelvora
