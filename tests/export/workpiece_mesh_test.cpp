// The STL file of the cut workpiece: closed (every edge in two triangles, once each way),
// facing outward, enclosing the reported volume, and small where the block is flat.

#include "export/workpiece_mesh.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "export/stl_file.h"
#include "sim/workpiece_stats.h"

namespace kelvora {
namespace {

constexpr int32_t kStepsPerMm = 40;  // with scale 4: cells of 0.1 mm

Workpiece Block(int32_t matX, int32_t matY, float top) {
  Workpiece w;
  w.matX = matX;
  w.matY = matY;
  w.matZ = static_cast<int32_t>(top * 4);
  w.heights.assign(static_cast<size_t>(matX) * matY, top);
  return w;
}

struct Triangle {
  std::array<MeshPoint, 3> corners;
  MeshPoint normal;
};

// Reads the file back as any STL reader would.
std::vector<Triangle> ReadStl(const std::vector<char>& bytes) {
  std::vector<Triangle> triangles;
  if (bytes.size() < 84) {
    ADD_FAILURE() << "short file";
    return triangles;
  }
  EXPECT_NE(std::string(bytes.data(), 5), "solid");
  uint32_t count = 0;
  std::memcpy(&count, bytes.data() + 80, 4);
  EXPECT_EQ(bytes.size(), 84 + 50 * static_cast<size_t>(count));
  for (uint32_t t = 0; t < count; ++t) {
    float v[12];
    std::memcpy(v, bytes.data() + 84 + 50 * t, sizeof v);
    triangles.push_back({{{{v[3], v[4], v[5]}, {v[6], v[7], v[8]}, {v[9], v[10], v[11]}}}, {v[0], v[1], v[2]}});
  }
  return triangles;
}

struct MeshCheck {
  int64_t edgesNotShared = 0;  // directed edges without their reverse, or used twice
  int64_t degenerate = 0;      // two corners at one point, or no area
  int64_t normalsInward = 0;   // stored normal against the corners' order
  double volumeMm3 = 0.0;      // by the divergence theorem; positive when the mesh faces outward
};

MeshCheck Check(const std::vector<Triangle>& triangles) {
  using Key = std::array<float, 3>;
  std::map<Key, int> ids;
  auto id = [&ids](const MeshPoint& p) {
    return ids.emplace(Key{p.x, p.y, p.z}, static_cast<int>(ids.size())).first->second;
  };
  std::map<std::pair<int, int>, int> directed;
  MeshCheck check;
  for (const Triangle& t : triangles) {
    const int a = id(t.corners[0]), b = id(t.corners[1]), c = id(t.corners[2]);
    if (a == b || b == c || c == a) ++check.degenerate;
    ++directed[{a, b}];
    ++directed[{b, c}];
    ++directed[{c, a}];
    const MeshPoint& p = t.corners[0];
    const MeshPoint& q = t.corners[1];
    const MeshPoint& r = t.corners[2];
    const double ux = q.x - p.x, uy = q.y - p.y, uz = q.z - p.z;
    const double vx = r.x - p.x, vy = r.y - p.y, vz = r.z - p.z;
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    if (nx * nx + ny * ny + nz * nz == 0.0) ++check.degenerate;
    if (nx * t.normal.x + ny * t.normal.y + nz * t.normal.z <= 0.0) ++check.normalsInward;
    check.volumeMm3 += (p.x * (static_cast<double>(q.y) * r.z - static_cast<double>(q.z) * r.y) -
                        p.y * (static_cast<double>(q.x) * r.z - static_cast<double>(q.z) * r.x) +
                        p.z * (static_cast<double>(q.x) * r.y - static_cast<double>(q.y) * r.x)) /
                       6.0;
  }
  for (const auto& [edge, uses] : directed) {
    const auto reverse = directed.find({edge.second, edge.first});
    if (uses != 1 || reverse == directed.end() || reverse->second != 1) ++check.edgesNotShared;
  }
  return check;
}

void ExpectClosedWithVolume(const Workpiece& w, double tolerance) {
  const std::vector<Triangle> triangles = ReadStl(EncodeWorkpieceStl(w, kStepsPerMm));
  ASSERT_FALSE(triangles.empty());
  const MeshCheck check = Check(triangles);
  EXPECT_EQ(check.edgesNotShared, 0);
  EXPECT_EQ(check.degenerate, 0);
  EXPECT_EQ(check.normalsInward, 0);
  const double reported = MeasureWorkpiece(w, kStepsPerMm).volumeMm3;
  EXPECT_NEAR(check.volumeMm3, reported, tolerance * reported);
}

TEST(WorkpieceMesh, ASmallCutBlockIsClosedAndHoldsItsVolume) {
  Workpiece w = Block(30, 20, 50.0f);
  for (int32_t y = 4; y < 12; ++y) {
    for (int32_t x = 3; x < 11; ++x) w.At(x, y) = 30.0f;  // a pocket
  }
  for (int32_t x = 12; x < 28; ++x) {
    for (int32_t y = 2; y < 18; ++y) w.At(x, y) = 20.0f + static_cast<float>(x + y);  // a slope
  }
  for (int32_t i = 0; i < 6; ++i) w.At(14 + i, 14 - i) = 5.0f;  // a diagonal groove: corners meet corners
  w.At(5, 15) = 0.0f;                                           // a pin hole cut exactly to the bottom
  for (int32_t y = 0; y < 20; ++y) w.At(1, y) = -2.0f;          // a slot cut through, end to end
  w.At(29, 19) = -1.0f;                                         // a corner cut away
  ExpectClosedWithVolume(w, 1e-3);
}

TEST(WorkpieceMesh, AnyHeightFieldGivesAClosedMesh) {
  // Few distinct heights, so that flat runs, saddles, ramps and holes of every shape occur.
  // A quarter of the cells are cut through, scattered: the hole edges, each a little short of
  // its cell, then cost far more volume than any real cut does.
  const float levels[] = {-3.0f, 0.0f, 5.0f, 10.0f, 10.0f, 10.0f, 20.0f, 0.25f};
  for (uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    Workpiece w = Block(41, 27, 10.0f);
    uint32_t state = seed;
    for (float& h : w.heights) {
      state = state * 1664525u + 1013904223u;
      h = levels[(state >> 16) % 8];
    }
    ExpectClosedWithVolume(w, 3e-3);
  }
}

TEST(WorkpieceMesh, FlatAreasTakeFewTriangles) {
  // An uncut 2000 x 2000 block: two triangles a row on the top and the floor and the side walls.
  Workpiece w = Block(2000, 2000, 200.0f);
  int64_t triangles = BuildWorkpieceMesh(w, kStepsPerMm, [](const MeshPoint&, const MeshPoint&, const MeshPoint&) {});
  EXPECT_LT(triangles, 20000);
  // A pocket adds only its rim.
  for (int32_t y = 500; y < 1500; ++y) {
    for (int32_t x = 500; x < 1500; ++x) w.At(x, y) = 100.0f;
  }
  triangles = BuildWorkpieceMesh(w, kStepsPerMm, [](const MeshPoint&, const MeshPoint&, const MeshPoint&) {});
  EXPECT_LT(triangles, 50000);
  ExpectClosedWithVolume(w, 1e-6);
}

TEST(WorkpieceMesh, NothingLeftGivesAnEmptyButValidFile) {
  Workpiece w = Block(10, 10, -1.0f);
  const std::vector<char> bytes = EncodeWorkpieceStl(w, kStepsPerMm);
  EXPECT_EQ(bytes.size(), 84u);
  EXPECT_TRUE(ReadStl(bytes).empty());
  EXPECT_FALSE(WriteWorkpieceStl(Workpiece{}, kStepsPerMm, "/nonexistent/x.stl").ok);
}

// FNV-1a over the file, so that a byte anywhere in it that changes shows.
uint64_t Fingerprint(const std::vector<char>& bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

// The file written to disk holds exactly the bytes the encoder gives, and those are the bytes
// the exporter has always written (fingerprints taken from the whole-file writer before the
// file was streamed): a cut block, a scattered random field, a sculpted surface and a block
// with nothing left.
TEST(WorkpieceStl, TheFileOnDiskIsTheEncodedFileByteForByte) {
  Workpiece pocket = Block(30, 20, 50.0f);
  for (int32_t y = 4; y < 12; ++y) {
    for (int32_t x = 3; x < 11; ++x) pocket.At(x, y) = 30.0f;
  }
  for (int32_t y = 0; y < 20; ++y) pocket.At(1, y) = -2.0f;
  Workpiece scattered = Block(41, 27, 10.0f);
  uint32_t state = 7;
  for (float& h : scattered.heights) {
    state = state * 1664525u + 1013904223u;
    h = static_cast<float>((state >> 16) % 8) * 2.5f - 2.0f;
  }
  Workpiece sculpted = Block(300, 200, 200.0f);
  for (int32_t y = 0; y < 200; ++y) {
    for (int32_t x = 0; x < 300; ++x) {
      sculpted.At(x, y) =
          150.0f + 40.0f * std::sin(static_cast<float>(x) * 0.05f) * std::cos(static_cast<float>(y) * 0.07f);
    }
  }
  const struct {
    const char* name;
    const Workpiece& workpiece;
    size_t size;
    uint64_t fingerprint;
  } cases[] = {
      {"pocket", pocket, 31284, 16476624376915605721ull},
      {"scattered", scattered, 260884, 13263612893333705742ull},
      {"sculpted", sculpted, 6140684, 12158845231374554273ull},
      {"nothing left", Block(10, 10, -1.0f), 84, 7531328857589276137ull},
  };
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("kelvora_stl_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<char> encoded = EncodeWorkpieceStl(c.workpiece, kStepsPerMm);
    EXPECT_EQ(encoded.size(), c.size);
    EXPECT_EQ(Fingerprint(encoded), c.fingerprint);
    const std::string path = (folder / (std::string(c.name) + ".stl")).string();
    ASSERT_TRUE(WriteWorkpieceStl(c.workpiece, kStepsPerMm, path).ok);
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_TRUE(written == encoded);
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kelvora
