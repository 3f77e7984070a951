#include "doc/config_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "doc/kelvora_doc.h"

namespace kelvora {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Signature (1 + 27 bytes), version and the 16 words of fields 3 to 14.
constexpr size_t kGridOffset = 28 + 4 + 16 * 4;

std::vector<uint32_t> Bits(const std::vector<float>& values) {
  std::vector<uint32_t> bits;
  for (float v : values) bits.push_back(std::bit_cast<uint32_t>(v));
  return bits;
}

// Bytes of the format written by hand, independent of the archive writer under test.
struct Bytes {
  std::vector<char> data;

  Bytes& Byte(uint8_t b) {
    data.push_back(static_cast<char>(b));
    return *this;
  }
  Bytes& Int(int32_t v) {
    for (int i = 0; i < 4; ++i) Byte(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return *this;
  }
  Bytes& Float(float v) { return Int(std::bit_cast<int32_t>(v)); }
  Bytes& Floats(std::initializer_list<float> values) {
    for (float v : values) Float(v);
    return *this;
  }
  Bytes& Text(const std::string& s) {  // the one-byte length form
    Byte(static_cast<uint8_t>(s.size()));
    data.insert(data.end(), s.begin(), s.end());
    return *this;
  }
  Bytes& Run(int8_t control, float v) { return Byte(static_cast<uint8_t>(control)).Float(v); }
  Bytes& Literal(std::initializer_list<float> values) {
    Byte(static_cast<uint8_t>(values.size() - 1));
    return Floats(values);
  }
};

DocumentData GridDocument(int32_t matX, int32_t matY, std::vector<float> heights) {
  DocumentData doc;
  doc.workpiece.matX = matX;
  doc.workpiece.matY = matY;
  doc.workpiece.matZ = 2000;
  doc.workpiece.heights = std::move(heights);
  return doc;
}

// The grid's bytes as written, checked to end where the three zero words of "no snapshot" begin.
std::vector<char> EncodedGrid(int32_t matX, int32_t matY, const std::vector<float>& heights, size_t gridBytes) {
  const auto file = EncodeConfiguration(GridDocument(matX, matY, heights));
  EXPECT_GE(file.size(), kGridOffset + gridBytes + 12);
  std::vector<char> grid(file.begin() + kGridOffset, file.begin() + kGridOffset + gridBytes);
  const std::vector<char> zeros(12, 0);
  EXPECT_EQ(std::vector<char>(file.begin() + kGridOffset + gridBytes, file.begin() + kGridOffset + gridBytes + 12),
            zeros);
  return grid;
}

std::vector<float> ReadBackHeights(int32_t matX, int32_t matY, const std::vector<float>& heights) {
  const auto file = EncodeConfiguration(GridDocument(matX, matY, heights));
  DocumentData back;
  EXPECT_TRUE(ReadConfiguration(file.data(), file.size(), back).ok);
  return back.workpiece.heights;
}

struct PacketCase {
  const char* name;
  int32_t matX, matY;
  std::vector<float> values;
  std::vector<char> packets;
  std::vector<float> readBack;  // what the packets decode to
};

std::vector<float> Repeat(float v, size_t n) { return std::vector<float>(n, v); }
std::vector<float> Counting(size_t n) {
  std::vector<float> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<float>(i);
  return v;
}
std::vector<float> Concat(std::vector<float> a, const std::vector<float>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
std::vector<char> LiteralOf(const std::vector<float>& values) {
  Bytes b;
  b.Byte(static_cast<uint8_t>(values.size() - 1));
  for (float v : values) b.Float(v);
  return b.data;
}
std::vector<char> Join(std::vector<char> a, const std::vector<char>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(PacketEncoder, WritesTheDocumentedPackets) {
  const auto counting = Counting(129);
  const PacketCase cases[] = {
      {"runs and a single", 3, 2, {5, 5, 5, 1, 2, 2}, Bytes().Run(-2, 5).Run(0, 1).Run(-1, 2).data, {5, 5, 5, 1, 2, 2}},
      {"130 equal", 13, 10, Repeat(3, 130), Bytes().Run(-127, 3).Run(-1, 3).data, Repeat(3, 130)},
      {"129 different", 3, 43, counting,
       Join(LiteralOf({counting.begin(), counting.begin() + 128}), LiteralOf({128.0f})), counting},
      {"literal then run", 5, 1, {1, 2, 3, 3, 3}, Bytes().Literal({1, 2}).Run(-2, 3).data, {1, 2, 3, 3, 3}},
      // Zero and minus zero are one number: the run keeps the sign of its first value.
      {"-0 joins 0", 3, 1, {0.0f, -0.0f, 0.0f}, Bytes().Run(-2, 0.0f).data, {0.0f, 0.0f, 0.0f}},
      {"0 joins -0", 2, 1, {-0.0f, 0.0f}, Bytes().Run(-1, -0.0f).data, {-0.0f, -0.0f}},
      // A NaN compares equal to its neighbour and is absorbed into its run...
      {"NaN after a value", 3, 1, {1, kNaN, 2}, Bytes().Run(-1, 1).Literal({2}).data, {1, 1, 2}},
      {"NaN ends a literal", 3, 1, {1, 2, kNaN}, Bytes().Literal({1}).Run(-1, 2).data, {1, 2, 2}},
      // ... and a leading NaN swallows whatever follows, up to the longest run.
      {"NaN first", 4, 1, {kNaN, 1, 2, 3}, Bytes().Run(-3, kNaN).data, Repeat(kNaN, 4)},
      // A full run hands the next equal value over as a new pending value, NaN included.
      {"full run, then NaN", 129, 1, Concat(Repeat(7, 128), {kNaN}), Bytes().Run(-127, 7).Literal({kNaN}).data,
       Concat(Repeat(7, 128), {kNaN})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodedGrid(c.matX, c.matY, c.values, c.packets.size()), c.packets) << c.name;
    EXPECT_EQ(Bits(ReadBackHeights(c.matX, c.matY, c.values)), Bits(c.readBack)) << c.name;
  }
  EXPECT_EQ(Bytes().Run(-2, 5).Run(0, 1).Run(-1, 2).data.size(), 15u);
}

TEST(PacketEncoder, GridsWithoutNaNRoundTripBitForBit) {
  std::mt19937 random(20261218);
  std::vector<float> randomBits(64 * 50);
  for (float& v : randomBits) {
    do {
      v = std::bit_cast<float>(static_cast<uint32_t>(random()));
    } while (std::isnan(v));
  }
  std::vector<float> mixed;  // runs of every length around the packet limits, between literals
  for (int length : {1, 2, 3, 127, 128, 129, 130, 255, 256, 257, 1}) {
    const auto run = Repeat(static_cast<float>(length) + 0.25f, static_cast<size_t>(length));
    mixed = Concat(mixed, run);
    mixed = Concat(mixed, {-1.5f, std::numeric_limits<float>::infinity(), 1e-45f, -0.0f, 3.0f});
  }
  mixed.resize(2 * (mixed.size() / 2));
  const struct {
    const char* name;
    int32_t matX;
    std::vector<float> values;
  } grids[] = {
      {"random bits", 64, randomBits},
      {"runs and literals", static_cast<int32_t>(mixed.size() / 2), mixed},
      {"flat", 40, Repeat(500.0f, 40 * 30)},
      {"ramp", 30, Counting(30 * 20)},
  };
  for (const auto& g : grids) {
    const int32_t matY = static_cast<int32_t>(g.values.size()) / g.matX;
    EXPECT_EQ(Bits(ReadBackHeights(g.matX, matY, g.values)), Bits(g.values)) << g.name;
  }
}

// Compares every field of two documents, heights bit for bit.
void ExpectSameDocument(const DocumentData& a, const DocumentData& b) {
  EXPECT_EQ(a.title, b.title);
  EXPECT_EQ(a.pathName, b.pathName);
  EXPECT_EQ(a.modified, b.modified);
  EXPECT_EQ(a.profile, b.profile);
  EXPECT_EQ(a.workpiece.scale, b.workpiece.scale);
  EXPECT_EQ(a.workpiece.zoom, b.workpiece.zoom);
  EXPECT_EQ(a.workpiece.zoomOffsetX, b.workpiece.zoomOffsetX);
  EXPECT_EQ(a.workpiece.zoomOffsetY, b.workpiece.zoomOffsetY);
  EXPECT_EQ(a.workpiece.matX, b.workpiece.matX);
  EXPECT_EQ(a.workpiece.matY, b.workpiece.matY);
  EXPECT_EQ(a.workpiece.matZ, b.workpiece.matZ);
  EXPECT_EQ(Bits(a.workpiece.heights), Bits(b.workpiece.heights));
  EXPECT_EQ(a.startMatX, b.startMatX);
  EXPECT_EQ(a.startMatY, b.startMatY);
  EXPECT_EQ(a.startMatZ, b.startMatZ);
  EXPECT_EQ(Bits(a.startHeights), Bits(b.startHeights));
  EXPECT_EQ(std::tie(a.objR, a.objG, a.objB), std::tie(b.objR, b.objG, b.objB));
  EXPECT_EQ(a.effectiveRangeState, b.effectiveRangeState);
  EXPECT_EQ(a.effectiveRange, b.effectiveRange);
  EXPECT_EQ(a.paletteMode, b.paletteMode);
  EXPECT_EQ(a.textureBitmap.bytes, b.textureBitmap.bytes);
  EXPECT_EQ(a.textureBitmap.width, b.textureBitmap.width);
  EXPECT_EQ(a.textureFlags, b.textureFlags);
  EXPECT_EQ(a.lightVector, b.lightVector);
  EXPECT_EQ(a.lightInput, b.lightInput);
  EXPECT_EQ(a.brightnessPrimary, b.brightnessPrimary);
  EXPECT_EQ(a.brightnessSecondary, b.brightnessSecondary);
  EXPECT_EQ(a.shadingThreshold, b.shadingThreshold);
  EXPECT_EQ(a.revision, b.revision);
  EXPECT_EQ(a.zSmoothing, b.zSmoothing);
  EXPECT_EQ(a.surfaceColor, b.surfaceColor);
  EXPECT_EQ(a.workpieceUncut, b.workpieceUncut);
  EXPECT_EQ(a.configLoaded, b.configLoaded);
  EXPECT_EQ(a.workpieceResized, b.workpieceResized);
  EXPECT_EQ(a.toolPathBuffer, b.toolPathBuffer);
  EXPECT_EQ(a.toolPathStart, b.toolPathStart);
  EXPECT_EQ(a.toolPathLength, b.toolPathLength);
  EXPECT_EQ(a.toolPathSize, b.toolPathSize);
  EXPECT_EQ(a.textureFile, b.textureFile);
}

// A document whose every field differs from the defaults.
DocumentData SavedDocument() {
  DocumentData doc = GridDocument(6, 4, {});
  for (int i = 0; i < 24; ++i) doc.workpiece.heights.push_back(i % 5 == 0 ? -0.0f : 400.0f - 3.5f * (i / 3));
  doc.workpiece.scale = 2;
  doc.workpiece.zoom = 3;
  doc.workpiece.zoomOffsetX = 11;
  doc.workpiece.zoomOffsetY = -12;
  doc.workpiece.matZ = 1234;
  doc.startMatX = 6;
  doc.startMatY = 4;
  doc.startMatZ = 1233;  // 616.5 + 2.5 and 617 + 2.5 give the same even top
  doc.startHeights = Repeat(617.0f, 24);
  doc.startHeights[7] = 1.0f;
  doc.objR = 1, doc.objG = 2, doc.objB = 3;
  doc.lightInput = {0.0f, 3.0f, 4.0f};
  doc.lightVector = {0.0f, 0.6f, 0.8f};
  doc.brightnessPrimary = 800;
  doc.brightnessSecondary = 100;
  doc.shadingThreshold = 600;
  CuttingProfile& p = doc.profile;
  p.resolution = 2540;
  p.materialSizeX = 12.5f, p.materialSizeY = 7.25f, p.materialSizeZ = 3.0f;
  p.originX = 1.5f, p.originY = -2.5f, p.originZ = 0.75f;
  p.toolDiameter = 6.0f, p.tipDiameter = 0.1f, p.tipAngle = 30.0f;
  p.toolKind = kCustomTool;
  p.toolProfileText = std::string(70000, 'p');  // the uint32 length form
  p.appName = std::string(300, 'a');            // the uint16 length form
  p.docName = "part";
  p.machineName = "KM-B";
  p.materialName = "wax";
  p.accelDistance = 45.918365f;
  const std::string file = "HEADER;;^IN;Z10,20,30;";
  doc.toolPathBuffer.assign(file.begin(), file.end());
  doc.toolPathStart = 6;
  doc.toolPathSize = static_cast<int32_t>(file.size());
  doc.toolPathLength = doc.toolPathSize - 6;
  return doc;
}

// A document with other values in the fields the file does not hold.
DocumentData OtherDocument() {
  DocumentData doc = GridDocument(2, 2, {1, 2, 3, 4});
  doc.title = "kept";
  doc.pathName = "/x/kept.kvd";
  doc.modified = true;
  doc.profile.maxToolDiameter = 50.0f;
  doc.profile.maxSpeed = 20.0f;
  doc.profile.acceleration = 3.0f;
  doc.profile.newWorkpiece = 1;
  doc.effectiveRangeState = 1;
  doc.effectiveRange = {1, 2, 3, 4};
  doc.paletteMode = 32800 /* "Optimize Workpiece Colors" */;
  doc.textureBitmap.width = 1, doc.textureBitmap.height = 1, doc.textureBitmap.stride = 4;
  doc.textureBitmap.bytes = {9, 8, 7, 0};
  doc.textureFlags = 3;
  doc.revision = 1;
  doc.zSmoothing = 1;
  doc.surfaceColor = 0x123456;
  doc.workpieceUncut = 1;
  doc.workpieceResized = 1;
  doc.textureFile = "wood.bmp";
  doc.toolPathBuffer = {'o', 'l', 'd'};
  doc.toolPathLength = doc.toolPathSize = 3;
  return doc;
}

TEST(ConfigurationFile, RoundTripRestoresEveryStoredField) {
  const DocumentData saved = SavedDocument();
  const auto file = EncodeConfiguration(saved);
  DocumentData loaded = OtherDocument();
  const DocumentData before = loaded;
  ASSERT_TRUE(ReadConfiguration(file.data(), file.size(), loaded).ok);

  DocumentData expected = saved;
  expected.title = before.title;
  expected.pathName = before.pathName;
  expected.modified = before.modified;
  expected.profile.maxToolDiameter = before.profile.maxToolDiameter;
  expected.profile.maxSpeed = before.profile.maxSpeed;
  expected.profile.acceleration = before.profile.acceleration;
  expected.profile.newWorkpiece = before.profile.newWorkpiece;
  expected.effectiveRangeState = before.effectiveRangeState;
  expected.effectiveRange = before.effectiveRange;
  expected.paletteMode = before.paletteMode;
  expected.textureBitmap = before.textureBitmap;
  expected.textureFlags = before.textureFlags;
  expected.revision = before.revision;
  expected.zSmoothing = before.zSmoothing;
  expected.surfaceColor = before.surfaceColor;
  expected.textureFile = before.textureFile;
  expected.workpieceUncut = 0;
  expected.workpieceResized = 0;
  expected.configLoaded = 1;
  // The commands alone, without the header that came before them.
  const std::string commands = ";;^IN;Z10,20,30;";
  expected.toolPathBuffer.assign(commands.begin(), commands.end());
  expected.toolPathStart = 0;
  expected.toolPathLength = expected.toolPathSize = static_cast<int32_t>(commands.size());
  ExpectSameDocument(expected, loaded);

  // Saving the loaded document gives the same bytes again.
  EXPECT_EQ(EncodeConfiguration(loaded), file);
}

TEST(ConfigurationFile, EmptyToolPathReadsBackAsNone) {
  DocumentData saved = GridDocument(2, 2, {1, 2, 3, 4});
  const auto file = EncodeConfiguration(saved);
  EXPECT_EQ(std::vector<char>(file.end() - 4, file.end()), std::vector<char>(4, 0));
  DocumentData loaded = OtherDocument();
  ASSERT_TRUE(ReadConfiguration(file.data(), file.size(), loaded).ok);
  EXPECT_TRUE(loaded.toolPathBuffer.empty());
  EXPECT_EQ(loaded.ToolPathCommands(), nullptr);
  EXPECT_EQ(loaded.toolPathLength, 0);
  EXPECT_EQ(loaded.toolPathSize, 0);
  EXPECT_EQ(loaded.configLoaded, 1);
  EXPECT_TRUE(loaded.startHeights.empty());
}

TEST(ConfigurationFile, LoadingNormalisesTheLight) {
  DocumentData saved = GridDocument(2, 2, {1, 2, 3, 4});
  saved.lightInput = {2.0f, -1.0f, 2.0f};
  auto file = EncodeConfiguration(saved);
  DocumentData loaded;
  ASSERT_TRUE(ReadConfiguration(file.data(), file.size(), loaded).ok);
  EXPECT_EQ(loaded.lightVector, (std::array<float, 3>{2.0f / 3.0f, -1.0f / 3.0f, 2.0f / 3.0f}));

  saved.lightInput = {0.0f, 0.0f, 0.0f};  // no direction: light from straight above, as at start-up
  file = EncodeConfiguration(saved);
  loaded.lightVector = {0.0f, 1.0f, 0.0f};
  ASSERT_TRUE(ReadConfiguration(file.data(), file.size(), loaded).ok);
  EXPECT_EQ(loaded.lightInput, saved.lightInput);
  EXPECT_EQ(loaded.lightVector, (std::array<float, 3>{0.0f, 0.0f, 1.0f}));
}

TEST(ConfigurationFile, SnapshotIsStoredOnlyWhenItFitsTheWorkpiece) {
  const struct {
    const char* name;
    int32_t startMatX, startMatY, startMatZ, matZ;
    bool hasSnapshot;
    bool stored;
  } cases[] = {
      {"same grid", 4, 2, 2000, 2000, true, true},
      // scale 4: 2004 / 4 + 2.5 -> 503 and 2000 / 4 + 2.5 -> 502 are equal without the lowest bit.
      {"top differs in the lowest bit", 4, 2, 2004, 2000, true, true},
      {"top differs more", 4, 2, 2008, 2000, true, false},
      {"other width", 6, 2, 2000, 2000, true, false},
      {"other depth", 4, 4, 2000, 2000, true, false},
      {"no snapshot", 4, 2, 2000, 2000, false, false},
      // A zero height would read back as "no snapshot" and the grid after it as the profile.
      {"zero height", 4, 2, 0, 1, true, false},
  };
  for (const auto& c : cases) {
    DocumentData doc = GridDocument(4, 2, Repeat(500.0f, 8));
    doc.workpiece.matZ = c.matZ;
    doc.startMatX = c.startMatX, doc.startMatY = c.startMatY, doc.startMatZ = c.startMatZ;
    if (c.hasSnapshot) doc.startHeights = Repeat(250.0f, 8);
    const auto file = EncodeConfiguration(doc);
    DocumentData loaded;
    loaded.startHeights = {1.0f};
    ASSERT_TRUE(ReadConfiguration(file.data(), file.size(), loaded).ok) << c.name;
    EXPECT_EQ(loaded.startHeights, c.stored ? Repeat(250.0f, 8) : std::vector<float>{}) << c.name;
    EXPECT_EQ(loaded.startMatZ, c.stored ? c.startMatZ : 0) << c.name;
  }
}

// A file of an older version, written field by field as that version lays it out: a 4 x 3 grid
// with a run row, a literal row and a row of two runs, a flat snapshot, the profile and a tool path.
std::vector<char> HandMadeFile(int32_t version, int32_t resolution = 2540) {
  Bytes b;
  b.Text(kConfigurationSignature).Int(version);
  b.Int(4).Int(1).Int(0).Int(0).Int(4).Int(3).Int(2000);  // scale, zoom, offsets, matX, matY, matZ
  b.Int(10).Int(20).Int(30).Floats({1, 2, 2}).Int(900).Int(40).Int(700);
  if (version <= 90) {
    b.Floats({7, 7, 7, 7, 1, 2, 3, 4, 5, 5, 6, 6});
  } else if (version <= 92) {
    b.Byte(1).Byte(3).Float(7);
    b.Byte(0).Floats({1, 2, 3, 4});
    b.Byte(1).Byte(1).Float(5).Byte(1).Float(6);
    b.Int(4).Int(3).Int(2000);
    for (int row = 0; row < 3; ++row) b.Byte(1).Byte(3).Float(500);
  } else {
    b.Run(-3, 7).Literal({1, 2, 3, 4}).Run(-1, 5).Run(-1, 6);
    b.Int(4).Int(3).Int(2000);
    b.Run(-11, 500);
  }
  b.Int(resolution).Floats({10, 20, 5}).Floats({1, 2});
  if (version > 93) b.Float(3);
  b.Floats({6, 0.5f, 30}).Int(kEngravingTool);
  if (version > 93) b.Text("custom");
  if (version >= 92) b.Text("App").Text("Doc").Text("KM-B").Text("Oak").Float(45.5f);
  const std::string commands = ";;^IN;Z1,2,3;";
  b.Int(static_cast<int32_t>(commands.size()));
  b.data.insert(b.data.end(), commands.begin(), commands.end());
  return b.data;
}

DocumentData BeforeOlderFile() {
  DocumentData doc = OtherDocument();
  doc.profile.originZ = 9.0f;
  doc.profile.toolProfileText = "before";
  doc.profile.appName = "oldApp";
  doc.profile.docName = "oldDoc";
  doc.profile.machineName = "oldMachine";
  doc.profile.materialName = "oldMaterial";
  doc.profile.accelDistance = 99.0f;
  doc.startMatX = 1, doc.startMatY = 1, doc.startMatZ = 8;
  doc.startHeights = {2.0f};
  return doc;
}

TEST(ConfigurationFile, ReadsEveryOlderVersion) {
  const struct {
    int32_t version;
    bool snapshot, originZ, headerStrings;
  } versions[] = {
      {90, false, false, false}, {91, true, false, false}, {92, true, false, true},
      {93, true, false, true},   {94, true, true, true},
  };
  for (const auto& v : versions) {
    SCOPED_TRACE(v.version);
    const auto file = HandMadeFile(v.version);
    DocumentData doc = BeforeOlderFile();
    const DocumentData before = doc;
    ASSERT_TRUE(ReadConfiguration(file.data(), file.size(), doc).ok);
    EXPECT_EQ(doc.workpiece.matX, 4);
    EXPECT_EQ(doc.workpiece.matY, 3);
    EXPECT_EQ(doc.workpiece.heights, (std::vector<float>{7, 7, 7, 7, 1, 2, 3, 4, 5, 5, 6, 6}));
    EXPECT_EQ(std::tie(doc.objR, doc.objG, doc.objB), std::make_tuple(10, 20, 30));
    EXPECT_EQ(doc.lightInput, (std::array<float, 3>{1, 2, 2}));
    EXPECT_EQ(doc.shadingThreshold, 700);
    if (v.snapshot) {
      EXPECT_EQ(doc.startHeights, Repeat(500.0f, 12));
      EXPECT_EQ(doc.startMatZ, 2000);
    } else {
      EXPECT_EQ(doc.startHeights, before.startHeights);
      EXPECT_EQ(doc.startMatZ, before.startMatZ);
    }
    const CuttingProfile& p = doc.profile;
    EXPECT_EQ(p.resolution, 2540);
    EXPECT_EQ(p.materialSizeY, 20.0f);
    EXPECT_EQ(p.originY, 2.0f);
    EXPECT_EQ(p.tipAngle, 30.0f);
    EXPECT_EQ(p.toolKind, kEngravingTool);
    EXPECT_EQ(p.originZ, v.originZ ? 3.0f : 9.0f);
    EXPECT_EQ(p.toolProfileText, v.originZ ? "custom" : "before");
    // The header strings are cleared before the profile is read; older files leave them empty.
    EXPECT_EQ(p.appName, v.headerStrings ? "App" : "");
    EXPECT_EQ(p.docName, v.headerStrings ? "Doc" : "");
    EXPECT_EQ(p.machineName, v.headerStrings ? "KM-B" : "");
    EXPECT_EQ(p.materialName, v.headerStrings ? "Oak" : "");
    EXPECT_EQ(p.accelDistance, v.headerStrings ? 45.5f : 99.0f);
    EXPECT_EQ(std::string(doc.toolPathBuffer.begin(), doc.toolPathBuffer.end()), ";;^IN;Z1,2,3;");
    EXPECT_EQ(doc.toolPathLength, 13);
    EXPECT_EQ(doc.configLoaded, 1);
    EXPECT_EQ(doc.workpieceUncut, 0);
    EXPECT_EQ(doc.workpieceResized, 0);
  }
}

// The shading arithmetic multiplies a channel by levels up to 1000 in 32 bits.
TEST(ConfigurationFile, WorkpieceColourIsBroughtIntoTheChannelRange) {
  auto file = HandMadeFile(94);
  const int32_t red = -5, green = 300;
  std::memcpy(file.data() + 60, &red, 4);
  std::memcpy(file.data() + 64, &green, 4);
  DocumentData doc = BeforeOlderFile();
  ASSERT_TRUE(ReadConfiguration(file.data(), file.size(), doc).ok);
  EXPECT_EQ(std::tie(doc.objR, doc.objG, doc.objB), std::make_tuple(0, 255, 30));
}

// Values a file may hold but no part of the program can use are brought into their range.
TEST(ConfigurationFile, FieldsAreBroughtIntoTheirRange) {
  // Offsets in HandMadeFile(94): from the start for the header and the grid's first packet,
  // from the end for the profile (the tool path of 13 bytes and its length come last).
  const size_t zoom = 36, scale = 32, matZ = 56, lightX = 72, primary = 84, secondary = 88, threshold = 92;
  const size_t accelDistance = 21, toolKind = 49, tipAngle = 53, tipDiameter = 57, toolDiameter = 61;
  const size_t originX = 73, sizeX = 85;
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const struct {
    const char* name;
    size_t offset;
    bool fromEnd;
    std::variant<int32_t, float> value;
    std::function<void(const DocumentData&)> check;
  } cases[] = {
      {"negative acceleration distance", accelDistance, true, -5.0f,
       [](const DocumentData& d) { EXPECT_EQ(d.profile.accelDistance, 0.0f); }},
      {"NaN acceleration distance", accelDistance, true, nan,
       [](const DocumentData& d) { EXPECT_EQ(d.profile.accelDistance, 0.0f); }},
      {"light component 1e30", lightX, false, 1e30f,
       [](const DocumentData& d) { EXPECT_EQ(EncodeLightComponent(d.lightInput[0]), 200); }},
      {"light component NaN", lightX, false, nan, [](const DocumentData& d) { EXPECT_EQ(d.lightInput[0], 0.0f); }},
      {"light component infinite", lightX, false, -inf,
       [](const DocumentData& d) { EXPECT_EQ(d.lightInput[0], 0.0f); }},
      {"primary brightness 5000", primary, false, 5000,
       [](const DocumentData& d) { EXPECT_EQ(d.brightnessPrimary, 1000); }},
      {"secondary brightness -5", secondary, false, -5,
       [](const DocumentData& d) { EXPECT_EQ(d.brightnessSecondary, 0); }},
      {"threshold 5000", threshold, false, 5000, [](const DocumentData& d) { EXPECT_EQ(d.shadingThreshold, 1000); }},
      {"thickness 2147483647", matZ, false, std::numeric_limits<int32_t>::max(),
       [](const DocumentData& d) {
         EXPECT_EQ(d.workpiece.matZ, (1 << 30) - 1);
         EXPECT_FALSE(SnapshotFitsGrid(d));  // the snapshot's thickness is 2000
       }},
      {"zoom 2^30", zoom, false, 1 << 30, [](const DocumentData& d) { EXPECT_EQ(d.workpiece.zoom, kMaxZoom); }},
      {"scale 4294968", scale, false, 4294968, [](const DocumentData& d) { EXPECT_EQ(d.workpiece.scale, 2000); }},
      {"tip of 1e30 mm", tipDiameter, true, 1e30f,
       [](const DocumentData& d) { EXPECT_EQ(d.profile.tipDiameter, 10000.0f); }},
      {"NaN tool diameter", toolDiameter, true, nan,
       [](const DocumentData& d) { EXPECT_EQ(d.profile.toolDiameter, 3.0f); }},
      {"tip angle -5", tipAngle, true, -5.0f, [](const DocumentData& d) { EXPECT_EQ(d.profile.tipAngle, 0.0f); }},
      {"tool kind 7", toolKind, true, 7, [](const DocumentData& d) { EXPECT_EQ(d.profile.toolKind, 0); }},
      {"infinite size", sizeX, true, inf, [](const DocumentData& d) { EXPECT_EQ(d.profile.materialSizeX, 100000.0f); }},
      {"origin -1e30", originX, true, -1e30f, [](const DocumentData& d) { EXPECT_EQ(d.profile.originX, -100000.0f); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = HandMadeFile(94);
    char* at = file.data() + (c.fromEnd ? file.size() - c.offset : c.offset);
    std::visit([at](auto v) { std::memcpy(at, &v, 4); }, c.value);
    DocumentData doc = BeforeOlderFile();
    ASSERT_TRUE(ReadConfiguration(file.data(), file.size(), doc).ok);
    c.check(doc);
    EXPECT_TRUE(std::isfinite(doc.lightVector[0] + doc.lightVector[1] + doc.lightVector[2]));
  }
}

TEST(ConfigurationFile, EveryTruncatedFileIsRefusedAndChangesNothing) {
  for (int32_t version : {91, 94}) {
    const auto file = version == 94 ? EncodeConfiguration(SavedDocument()) : HandMadeFile(version);
    // The long profile texts are skipped over in big steps; every byte elsewhere is a cut.
    for (size_t cut = 0; cut < file.size(); cut += (cut > 200 && cut + 200 < file.size()) ? 997 : 1) {
      DocumentData doc = BeforeOlderFile();
      const DocumentData before = doc;
      const Result result = ReadConfiguration(file.data(), cut, doc);
      ASSERT_FALSE(result.ok) << version << " cut at " << cut;
      EXPECT_EQ(result.message, "Unexpected file format.");
      ExpectSameDocument(before, doc);
      if (testing::Test::HasFailure()) return;
    }
  }
}

TEST(ConfigurationFile, ImpossibleHeadersAreRefusedAndChangeNothing) {
  const auto Patched = [](size_t offset, int32_t value) {
    auto file = HandMadeFile(94);
    std::memcpy(file.data() + offset, &value, 4);
    return file;
  };
  const size_t version = 28, scale = 32, zoom = 36, matX = 48, matY = 52;
  auto badSignature = HandMadeFile(94);
  badSignature[27] = '1';
  auto toolPathTooLong = HandMadeFile(94);
  const int32_t tooLong = 14;
  std::memcpy(toolPathTooLong.data() + toolPathTooLong.size() - 17, &tooLong, 4);
  // 2^30 x 3 values need at least 125 MB of packets.
  const struct {
    const char* name;
    std::vector<char> file;
  } cases[] = {
      {"signature", badSignature},
      {"version 95", Patched(version, 95)},
      {"matX 0", Patched(matX, 0)},
      {"matY negative", Patched(matY, -4)},
      {"scale 0", Patched(scale, 0)},
      {"zoom 0", Patched(zoom, 0)},
      {"grid larger than the file", Patched(matX, 1 << 30)},
      {"product overflows",
       [&] {
         auto f = Patched(matX, std::numeric_limits<int32_t>::max());
         std::memcpy(f.data() + matY, &f[matX], 4);
         return f;
       }()},
      {"tool path longer than the file", toolPathTooLong},
      // Steps per mm are resolution * 10 / 254 in 32 bits, and every later step divides by them.
      {"resolution 0", HandMadeFile(94, 0)},
      {"resolution negative", HandMadeFile(94, -1016)},
      {"resolution too large for 32-bit steps per mm", HandMadeFile(94, std::numeric_limits<int32_t>::max() / 10 + 1)},
  };
  for (const auto& c : cases) {
    DocumentData doc = BeforeOlderFile();
    const DocumentData before = doc;
    const Result result = ReadConfiguration(c.file.data(), c.file.size(), doc);
    EXPECT_FALSE(result.ok) << c.name;
    EXPECT_EQ(result.message, "Unexpected file format.") << c.name;
    ExpectSameDocument(before, doc);
  }
}

// A file of `version` with a matX x matY grid encoded as `grid`, no snapshot and no tool path.
std::vector<char> GridFile(int32_t version, int32_t matX, int32_t matY, const Bytes& grid) {
  Bytes b;
  b.Text(kConfigurationSignature).Int(version);
  b.Int(4).Int(1).Int(0).Int(0).Int(matX).Int(matY).Int(2000).Int(0).Int(0).Int(0).Floats({0, 0, 1});
  b.Int(950).Int(50).Int(750);
  b.data.insert(b.data.end(), grid.data.begin(), grid.data.end());
  b.Int(0).Int(0).Int(0);
  b.Int(1016).Floats({40, 30, 20, 0, 0});
  if (version > 93) b.Float(0);
  b.Floats({3, 0.32f, 24.2f}).Int(0);
  if (version > 93) b.Text("");
  b.Text("").Text("").Text("").Text("").Float(0).Int(0);
  return b.data;
}

TEST(ConfigurationFile, GridEncodingsThatOverrunAreRefused) {
  const auto File = [](int32_t version, const Bytes& grid) { return GridFile(version, 4, 2, grid); };
  const struct {
    const char* name;
    std::vector<char> file;
    bool ok;
  } cases[] = {
      {"rows that fit", File(92, Bytes().Byte(1).Byte(3).Float(1).Byte(0).Floats({1, 2, 3, 4})), true},
      {"pairs past the row", File(92, Bytes().Byte(1).Byte(1).Float(1).Byte(2).Float(2).Byte(0).Floats({1, 2, 3, 4})),
       false},
      {"packets that fit", File(94, Bytes().Run(-6, 1).Literal({2})), true},
      {"run past the grid", File(94, Bytes().Run(-6, 1).Run(-1, 2)), false},
      {"literal past the grid", File(94, Bytes().Run(-5, 1).Literal({2, 3, 4})), false},
  };
  for (const auto& c : cases) {
    DocumentData doc = BeforeOlderFile();
    const DocumentData before = doc;
    EXPECT_EQ(ReadConfiguration(c.file.data(), c.file.size(), doc).ok, c.ok) << c.name;
    if (!c.ok) ExpectSameDocument(before, doc);
  }
}

// Runs of 128 cells let a file of 10 MB describe a grid larger than any workpiece may be; it
// is refused before the grid is allocated.
TEST(ConfigurationFile, GridAboveTheWorkpieceLimitIsRefused) {
  const int32_t side = 1 << 14;  // side x (side + 1) cells, just above kMaxHeightCells
  static_assert(int64_t{1 << 14} * ((1 << 14) + 1) > kMaxHeightCells);
  Bytes runs;
  const int64_t packets = int64_t{side} * (side + 1) / 128;
  runs.data.reserve(static_cast<size_t>(packets) * 5);
  for (int64_t i = 0; i < packets; ++i) runs.Run(-127, 500.0f);
  const auto file = GridFile(94, side, side + 1, runs);
  DocumentData doc = BeforeOlderFile();
  const DocumentData before = doc;
  const Result result = ReadConfiguration(file.data(), file.size(), doc);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, "Unexpected file format.");
  ExpectSameDocument(before, doc);
}

TEST(ConfigurationFile, ClassifiesTheLeadingString) {
  std::string signature = std::string(1, char(27)) + kConfigurationSignature;
  const struct {
    std::string file;
    LeadingString kind;
  } cases[] = {
      {signature + "more", LeadingString::kConfiguration},
      {signature.substr(0, 20), LeadingString::kUnreadable},
      {"\x05hello, world", LeadingString::kOther},
      {";;^IN;PA;", LeadingString::kUnreadable},  // ';' announces 59 bytes
      {"", LeadingString::kUnreadable},
      {"\xff\xff", LeadingString::kUnreadable},
  };
  for (const auto& c : cases) EXPECT_EQ(ClassifyLeadingString(c.file.data(), c.file.size()), c.kind) << c.file;
}

class SavingFile : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("kelvora_config_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    if (limited_) setrlimit(RLIMIT_FSIZE, &savedLimit_);
    std::filesystem::remove_all(folder_);
  }
  static std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  size_t FilesInFolder() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder_), {}));
  }
  // Makes every write beyond `bytes` fail, as a full disk would; root is bound by it too.
  void LimitFileSize(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &savedLimit_);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = savedLimit_;
    limit.rlim_cur = bytes;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    limited_ = true;
  }

  std::filesystem::path folder_;
  rlimit savedLimit_{};
  bool limited_ = false;
};

TEST_F(SavingFile, ReplacesAnExistingFile) {
  const auto path = folder_ / "part.kvd";
  std::ofstream(path) << "old content";
  const DocumentData doc = SavedDocument();
  ASSERT_TRUE(WriteConfiguration(doc, path.string()).ok);
  const auto expected = EncodeConfiguration(doc);
  EXPECT_EQ(Contents(path), std::string(expected.begin(), expected.end()));
  EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(SavingFile, FailedWriteKeepsTheOldFile) {
  const auto path = folder_ / "part.kvd";
  std::ofstream(path) << "old content";
  LimitFileSize(4096);
  DocumentData doc = GridDocument(200, 200, Counting(40000));  // 160 kB of literals
  const Result result = WriteConfiguration(doc, path.string());
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, "Disk full while accessing " + path.string() + ".");
  EXPECT_EQ(Contents(path), "old content");
  EXPECT_EQ(FilesInFolder(), 1u);  // the temporary file is gone
}

// The writer keeps to the reader's limits: what it saves opens again.
TEST_F(SavingFile, NothingIsSavedThatCannotBeOpenedAgain) {
  const auto path = folder_ / "part.kvd";
  const struct {
    const char* name;
    std::function<void(DocumentData&)> change;
  } cases[] = {
      {"grid beyond the limit", [](DocumentData& d) { d.workpiece.matX = d.workpiece.matY = 60002; }},
      {"empty grid", [](DocumentData& d) { d.workpiece.matX = 0; }},
      {"zoom 0", [](DocumentData& d) { d.workpiece.zoom = 0; }},
      {"resolution 0", [](DocumentData& d) { d.profile.resolution = 0; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentData doc = SavedDocument();
    c.change(doc);
    const Result result = WriteConfiguration(doc, path.string());
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "Failed to save document.");
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  ASSERT_TRUE(WriteConfiguration(SavedDocument(), path.string()).ok);
  const std::string file = Contents(path);
  DocumentData reopened;
  EXPECT_TRUE(ReadConfiguration(file.data(), file.size(), reopened).ok);
}

TEST_F(SavingFile, MissingFolderIsReported) {
  const auto path = folder_ / "missing" / "part.kvd";
  const Result result = WriteConfiguration(SavedDocument(), path.string());
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, path.string() + " contains an invalid path.");
}

}  // namespace
}  // namespace kelvora
