#include "doc/kelvora_doc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <tuple>

#include "document_test_support.h"

namespace kelvora {
namespace {

using testing::ScriptedPrompts;
using testing::TempFolder;

TEST(DocumentConstruction, EmptyStoreGivesTheFittedDefaultBlock) {
  MemorySettingsStore store;
  CKelvoraDoc doc(store);
  const DocumentData& d = doc.data();
  EXPECT_EQ(d.workpiece.matZ, 2000);
  EXPECT_EQ(d.workpiece.scale, 4);
  EXPECT_EQ(d.workpiece.matX, 402);
  EXPECT_EQ(d.workpiece.matY, 302);
  EXPECT_EQ(d.workpiece.zoom, 1);
  ASSERT_EQ(d.workpiece.heights.size(), 402u * 302u);
  EXPECT_FLOAT_EQ(d.workpiece.heights.front(), 500.0f);
  EXPECT_FLOAT_EQ(d.workpiece.heights.back(), 500.0f);
  EXPECT_EQ(d.workpieceUncut, 1);
  EXPECT_TRUE(d.startHeights.empty());
  EXPECT_TRUE(d.toolPathBuffer.empty());
  EXPECT_EQ(d.textureFlags, 2);
  EXPECT_TRUE(d.textureBitmap.Empty());
  EXPECT_EQ(d.paletteMode, 32798 /* "Do Not Use" */);
  EXPECT_EQ(d.surfaceColor, 0xff0000u);
  EXPECT_EQ(d.objR, 0);
  EXPECT_EQ(d.objG, 128);
  EXPECT_EQ(d.objB, 255);
  EXPECT_FLOAT_EQ(d.lightInput[0], -0.5f);
  EXPECT_FLOAT_EQ(d.lightInput[1], 0.5f);
  EXPECT_FLOAT_EQ(d.lightInput[2], 1.0f);
  const float root6 = std::sqrt(6.0f);
  EXPECT_FLOAT_EQ(d.lightVector[0], -1.0f / root6);
  EXPECT_FLOAT_EQ(d.lightVector[1], 1.0f / root6);
  EXPECT_FLOAT_EQ(d.lightVector[2], 2.0f / root6);
  EXPECT_EQ(d.brightnessPrimary, 950);
  EXPECT_EQ(d.brightnessSecondary, 50);
  EXPECT_EQ(d.shadingThreshold, 750);
  EXPECT_EQ(d.profile.resolution, 1016);
}

TEST(DocumentConstruction, StoredKeysAreReadAndWrittenBack) {
  MemorySettingsStore store;
  store.SetInt("OPTION", "SCALE", 10);  // only the basis of the MATZ default
  store.SetInt("OPTION", "TEXTURE", 3);
  store.SetInt("OPTION", "OBJR", 12);
  store.SetInt("OPTION", "OBJG", 1000);  // channels outside 0..255 are brought into it
  store.SetInt("OPTION", "OBJB", -7);
  store.SetInt("OPTION", "PALETTE", 32799 /* "Halftone" */);
  store.SetInt("OPTION", "ZSMOOTH", 1);
  store.SetInt("OPTION", "COLSURFACE", 0x00123456);
  store.SetInt("LIGHT", "X", 0);
  store.SetInt("LIGHT", "MAX", 800);
  CKelvoraDoc doc(store);
  EXPECT_EQ(doc.data().workpiece.matZ, 5000);
  EXPECT_EQ(doc.data().workpiece.scale, 4);  // fitted
  EXPECT_EQ(doc.data().textureFlags, 2);     // texture mapping starts off
  EXPECT_FLOAT_EQ(doc.data().lightInput[0], -1.0f);
  EXPECT_EQ(doc.data().zSmoothing, 1);
  EXPECT_EQ(std::tie(doc.data().objR, doc.data().objG, doc.data().objB), std::make_tuple(12, 255, 0));

  MemorySettingsStore written;
  doc.WriteSettings(written);
  EXPECT_EQ(written.GetInt("OPTION", "SCALE", 0), 4);
  EXPECT_EQ(written.GetInt("OPTION", "MATX", 0), 402);
  EXPECT_EQ(written.GetInt("OPTION", "MATY", 0), 302);
  EXPECT_EQ(written.GetInt("OPTION", "MATZ", 0), 5000);
  EXPECT_EQ(written.GetInt("OPTION", "TEXTURE", 0), 2);
  EXPECT_EQ(written.GetInt("OPTION", "OBJR", 0), 12);
  EXPECT_EQ(written.GetInt("OPTION", "PALETTE", 0), 32799 /* "Halftone" */);
  EXPECT_EQ(written.GetInt("OPTION", "ZSMOOTH", 0), 1);
  EXPECT_EQ(written.GetInt("OPTION", "COLSURFACE", 0), 0x00123456);
  EXPECT_EQ(written.GetInt("LIGHT", "X", -1), 0);
  EXPECT_EQ(written.GetInt("LIGHT", "Y", -1), 150);
  EXPECT_EQ(written.GetInt("LIGHT", "Z", -1), 200);
  EXPECT_EQ(written.GetInt("LIGHT", "MAX", -1), 800);
  EXPECT_EQ(written.GetInt("LIGHT", "MIN", -1), 50);
  EXPECT_EQ(written.GetInt("LIGHT", "OBJ", -1), 750);
  EXPECT_EQ(written.GetInt("MACHINE", "RESO", 0), 1016);
  EXPECT_TRUE(written.Contains("MATERIAL", "FMATX"));

  // A second start from what was written reads the same document.
  CKelvoraDoc again(written);
  EXPECT_EQ(again.data().lightInput, doc.data().lightInput);
  EXPECT_EQ(again.data().workpiece.matZ, 5000);
}

TEST(LightEncoding, ComponentsRoundTrip) {
  struct Case {
    float component;
    int32_t stored;
  };
  // The product is exact: 0.285f and 0.255f lie just below 0.285 and 0.255.
  for (const Case& c : {Case{-0.5f, 50}, Case{0.5f, 150}, Case{1.0f, 200}, Case{-1.0f, 0}, Case{0.0f, 100},
                        Case{0.255f, 125}, Case{0.285f, 128}, Case{-0.285f, 72}, Case{1e30f, 200}, Case{-1e30f, 0},
                        Case{std::numeric_limits<float>::quiet_NaN(), 100}}) {
    SCOPED_TRACE(c.component);
    EXPECT_EQ(EncodeLightComponent(c.component), c.stored);
  }
  // Every stored value survives a reopen and a save unchanged.
  for (int32_t stored = 0; stored <= 200; ++stored) {
    EXPECT_EQ(EncodeLightComponent(DecodeLightComponent(stored)), stored);
  }
  // The product is formed wider than float: 150 * 0.01f - 1 is just below 0.5, where float
  // arithmetic alone would round to 0.5 exactly.
  for (const Case& c :
       {Case{-0.5f, 50}, Case{0.49999997f, 150}, Case{0.99999994f, 200}, Case{-1.0f, 0}, Case{-2.2351742e-08f, 100}}) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(DecodeLightComponent(c.stored), c.component);
    EXPECT_EQ(EncodeLightComponent(DecodeLightComponent(c.stored)), c.stored);
  }
  // A negative stored value is read as a large unsigned number, not as a negative light.
  EXPECT_GT(DecodeLightComponent(-1), 4.0e7f);
}

TEST(LightEncoding, ZeroVectorFallsBackToLightFromAbove) {
  EXPECT_EQ(NormalizedLight({0.0f, 0.0f, 0.0f}), (std::array<float, 3>{0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(NormalizedLight({0.0f, 3.0f, 4.0f}), (std::array<float, 3>{0.0f, 0.6f, 0.8f}));
  // The stored 100 is not quite 0, so it still has a direction.
  const std::array<float, 3> tiny = NormalizedLight({DecodeLightComponent(100), 0.0f, 0.0f});
  EXPECT_FLOAT_EQ(tiny[0], -1.0f);
}

// A BMP file of width x height pixels with the given depth; pixel (x, y) of the bottom-up
// rows has blue x, green y, red 7.
std::string MakeBmp(int32_t width, int32_t height, uint16_t bitCount, bool topDown = false) {
  const int32_t stride = ((width * bitCount / 8) + 3) & ~3;
  std::string bytes(54 + static_cast<size_t>(stride) * height, '\0');
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(2, static_cast<uint32_t>(bytes.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(topDown ? -height : height));
  bytes[26] = 1;
  bytes[28] = static_cast<char>(bitCount);
  for (int32_t y = 0; y < height; ++y) {
    const int32_t fileRow = topDown ? height - 1 - y : y;
    for (int32_t x = 0; x < width && bitCount == 24; ++x) {
      char* p = bytes.data() + 54 + fileRow * stride + x * 3;
      p[0] = static_cast<char>(x);
      p[1] = static_cast<char>(y);
      p[2] = 7;
    }
  }
  return bytes;
}

TEST(DocumentConstruction, TextureFileIsLoadedWhenItIsA24BitPicture) {
  TempFolder folder;
  struct Case {
    std::string name;
    std::string bytes;
    bool loaded;
  };
  const std::string good = MakeBmp(3, 2, 24);
  std::string huge = good;
  for (size_t at : {18u, 22u}) {
    for (int i = 0; i < 4; ++i) huge[at + i] = static_cast<char>(10000u >> (8 * i));
  }
  const Case cases[] = {
      {"plain.bmp", good, true},
      {"topdown.bmp", MakeBmp(3, 2, 24, true), true},
      {"deep.bmp", MakeBmp(3, 2, 32), false},
      {"short.bmp", good.substr(0, good.size() - 1), false},
      {"text.bmp", "not a picture at all, just words", false},
      // Bytes after the picture are not read; a header that declares more than 256 MiB of
      // pixels (a 10000 x 10000 picture) is refused before anything is allocated.
      {"trailing.bmp", good + std::string(1 << 20, 'x'), true},
      {"huge.bmp", huge, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemorySettingsStore store;
    store.SetString("OPTION", "TXT_FILE", folder.Write(c.name, c.bytes));
    CKelvoraDoc doc(store);
    const PixelBuffer& texture = doc.data().textureBitmap;
    ASSERT_EQ(!texture.Empty(), c.loaded);
    if (!c.loaded) continue;
    EXPECT_EQ(texture.width, 3);
    EXPECT_EQ(texture.height, 2);
    EXPECT_EQ(texture.stride, 12);
    // Row 1 is the upper row whichever way the file stores its rows.
    EXPECT_EQ(texture.PixelAt(2, 1)[0], 2);
    EXPECT_EQ(texture.PixelAt(2, 1)[1], 1);
    EXPECT_EQ(texture.PixelAt(2, 1)[2], 7);
  }
  // A missing file, a folder and a device that never ends load nothing (and soon).
  for (const std::string& path :
       {(folder.path() / "absent.bmp").string(), folder.path().string(), std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    MemorySettingsStore missing;
    missing.SetString("OPTION", "TXT_FILE", path);
    CKelvoraDoc doc(missing);
    EXPECT_TRUE(doc.data().textureBitmap.Empty());
    EXPECT_EQ(doc.data().textureFile, path);
  }
}

TEST(FitScaleToWindow, PicksTheSmallestAllowedScale) {
  struct Case {
    const char* what;
    int32_t resolution;
    float sizeX, sizeY, sizeZ;
    IntRect window;
    bool relief;
    int32_t scale, matX, matY;
  };
  const IntRect standard{16, 16, 784, 584};
  const Case cases[] = {
      // g = 40 * 30 / 568 = 2.11, 3 is not in the 1016 list.
      {"default plan view", 1016, 40, 30, 20, standard, false, 4, 402, 302},
      // ex = 70, ey = 55: g = 40 * 55 / 568 = 3.87.
      {"relief view", 1016, 40, 30, 20, standard, true, 4, 402, 302},
      // g = 100 * 30 / 568 = 5.28; the 2540 list goes on with 10.
      {"1/100 mm", 2540, 40, 30, 20, standard, false, 10, 402, 302},
      // s = 19, g = 1.0035: the general list.
      {"other resolution", 500, 40, 30, 20, standard, false, 2, 382, 286},
      // g is exactly 2: no rounding up.
      {"exact fit", 1016, 40, 30, 20, IntRect{0, 0, 2000, 600}, false, 2, 802, 602},
      // Width decides: 40 * 100 > 1600 * 2 would not hold, height 100 gives g = 12.
      {"wide window", 1016, 40, 30, 20, IntRect{0, 0, 1600, 100}, false, 20, 82, 62},
      {"above the largest scale", 1016, 1000, 1000, 20, IntRect{0, 0, 10, 10}, false, 2000, 22, 22},
      {"scale exactly 2000", 1016, 500, 50, 20, IntRect{0, 0, 10, 10}, false, 2000, 12, 2},
      {"empty rectangle", 1016, 40, 30, 20, IntRect{100, 100, 100, 300}, false, 4, 402, 302},
      {"inverted rectangle", 1016, 40, 30, 20, IntRect{784, 584, 16, 16}, false, 4, 402, 302},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DocumentData d;
    d.profile.resolution = c.resolution;
    d.profile.materialSizeX = c.sizeX;
    d.profile.materialSizeY = c.sizeY;
    d.profile.materialSizeZ = c.sizeZ;
    d.workpiece.matZ = 1234;
    FitScaleToWindow(d, c.window, c.relief);
    EXPECT_EQ(d.workpiece.scale, c.scale);
    EXPECT_EQ(d.workpiece.matX, c.matX);
    EXPECT_EQ(d.workpiece.matY, c.matY);
    EXPECT_EQ(d.workpiece.matZ, 1234);
  }
}

TEST(FitScaleToWindow, StoredWindowRectangleIsUsed) {
  MemorySettingsStore store;
  store.SetInt("WINDOW", "RIGHT", 2016);
  store.SetInt("WINDOW", "BOTTOM", 616);  // 2000 x 600: g is exactly 2
  CKelvoraDoc doc(store);
  EXPECT_EQ(doc.data().workpiece.scale, 2);
  CKelvoraDoc given(store, IntRect{0, 0, 768, 568});
  EXPECT_EQ(given.data().workpiece.scale, 4);
}

TEST(ChooseScale, ListsPerResolution) {
  EXPECT_EQ(ChooseScale(1016, 3), 4);
  EXPECT_EQ(ChooseScale(1016, 21), 40);
  EXPECT_EQ(ChooseScale(2540, 21), 25);
  EXPECT_EQ(ChooseScale(600, 11), 12);
  EXPECT_EQ(ChooseScale(600, 0), 1);
  EXPECT_EQ(ChooseScale(1016, 2001), 2000);
}

class DocumentTest : public ::testing::Test {
 protected:
  MemorySettingsStore store;
  CKelvoraDoc doc{store};
  ScriptedPrompts prompts;
  DocumentData& d = doc.EditData();

  void Cut(float depth) {
    for (float& h : d.workpiece.heights) h -= depth;
    d.workpieceUncut = 0;
  }
};

// Each operation of the document's look says whether it changed anything, and only those that
// change what every picture shows give a new revision.
TEST_F(DocumentTest, LookOperationsSayWhatTheyChanged) {
  const struct {
    const char* name;
    bool (*operation)(CKelvoraDoc&);
    bool changed;
    uint64_t revisions;
  } steps[] = {
      {"same colour", [](CKelvoraDoc& c) { return c.SetWorkpieceColor(0, 128, 255); }, false, 0},
      {"colour clamped", [](CKelvoraDoc& c) { return c.SetWorkpieceColor(300, -5, 10); }, true, 1},
      {"surface colour", [](CKelvoraDoc& c) { return c.SetSurfaceColor(0xff123456u); }, true, 0},
      {"same surface colour", [](CKelvoraDoc& c) { return c.SetSurfaceColor(0x123456u); }, false, 0},
      {"palette", [](CKelvoraDoc& c) { return c.SelectPaletteMode(kPaletteHalftone); }, true, 0},
      {"same palette", [](CKelvoraDoc& c) { return c.SelectPaletteMode(kPaletteHalftone); }, false, 0},
      {"no palette command", [](CKelvoraDoc& c) { return c.SelectPaletteMode(12345); }, false, 0},
      {"same light",
       [](CKelvoraDoc& c) {
         const DocumentData& now = c.data();
         return c.SetLight(now.lightInput, now.brightnessPrimary, now.brightnessSecondary, now.shadingThreshold);
       },
       false, 0},
      {"brighter", [](CKelvoraDoc& c) { return c.SetLight(c.data().lightInput, 1000, 50, 750); }, true, 1},
      {"light turned",
       [](CKelvoraDoc& c) {
         c.TurnLight({0.0f, 0.0f, 1.0f});
         return true;
       },
       true, 0},
      {"light entered",
       [](CKelvoraDoc& c) {
         c.SetEnteredLight({0.0f, 0.0f, 1.0f});
         return true;
       },
       true, 1},
      {"texture unseen",
       [](CKelvoraDoc& c) {
         c.SetTexture(std::nullopt, 2, "a.bmp", false);
         return true;
       },
       true, 0},
      {"texture seen",
       [](CKelvoraDoc& c) {
         c.SetTexture(PixelBuffer{}, 3, "", true);
         return true;
       },
       true, 1},
      {"mapping",
       [](CKelvoraDoc& c) {
         c.ToggleTextureMapping();
         return true;
       },
       true, 1},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    const uint64_t before = doc.revision();
    EXPECT_EQ(step.operation(doc), step.changed);
    EXPECT_EQ(doc.revision(), before + step.revisions);
  }
  EXPECT_EQ(std::tie(d.objR, d.objG, d.objB), std::make_tuple(255, 0, 10));
  EXPECT_EQ(d.surfaceColor, 0x123456u);
  EXPECT_EQ(d.paletteMode, kPaletteHalftone);
  EXPECT_EQ(d.brightnessPrimary, 1000);
  EXPECT_EQ(d.lightInput, (std::array<float, 3>{0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(d.textureFlags, 2);
  EXPECT_TRUE(d.textureFile.empty());
}

TEST_F(DocumentTest, CreateHeightsSetsTheFlagsOrReportsMemory) {
  d.workpieceUncut = 0;
  d.revision = 0;
  d.workpiece.zoom = 2;
  ASSERT_TRUE(doc.CreateHeights(prompts));
  EXPECT_FLOAT_EQ(d.workpiece.heights[0], 1000.0f);
  EXPECT_EQ(d.workpieceUncut, 1);
  EXPECT_EQ(d.revision, 1u);

  d.workpieceUncut = 0;
  d.revision = 0;
  d.workpiece.heights[0] = 7.0f;
  const std::vector<float> before = d.workpiece.heights;
  d.workpiece.matX = 1 << 20;
  d.workpiece.matY = 1 << 20;
  EXPECT_FALSE(doc.CreateHeights(prompts));
  EXPECT_EQ(d.workpiece.heights, before);  // the old workpiece is kept
  EXPECT_EQ(d.workpieceUncut, 0);
  EXPECT_EQ(d.revision, 0u);
  ASSERT_EQ(prompts.messages.size(), 1u);
  // Nothing was allocated: the message names the grid limit, not the memory.
  EXPECT_EQ(prompts.messages[0].rfind(
                "A workpiece of 1048576 x 1048576 cells is larger than the largest grid of 268435456 cells (2^28).", 0),
            0u)
      << prompts.messages[0];

  d.workpiece.matX = -2;
  d.workpiece.matY = 4;
  EXPECT_FALSE(doc.CreateHeights(prompts));
  EXPECT_EQ(prompts.messages.size(), 2u);
}

TEST_F(DocumentTest, SnapshotIsTakenOnlyOfACutWorkpiece) {
  doc.TakeSnapshot();  // uncut: nothing taken
  EXPECT_TRUE(d.startHeights.empty());

  Cut(10.0f);
  doc.TakeSnapshot();
  ASSERT_EQ(d.startHeights.size(), d.workpiece.heights.size());
  EXPECT_FLOAT_EQ(d.startHeights[0], 490.0f);
  EXPECT_EQ(d.startMatX, 402);
  EXPECT_EQ(d.startMatY, 302);
  EXPECT_EQ(d.startMatZ, 2000);

  // Redo Cutting: a fresh workpiece, then back to the snapshot.
  ASSERT_TRUE(doc.CreateHeights(prompts));
  d.workpiece.heights[0] = 1.0f;
  doc.TakeSnapshot();  // uncut again: the older snapshot stays
  EXPECT_FLOAT_EQ(d.startHeights[0], 490.0f);
  doc.RestoreSnapshot();
  EXPECT_FLOAT_EQ(d.workpiece.heights[0], 490.0f);
  EXPECT_EQ(d.workpieceUncut, 0);
}

TEST_F(DocumentTest, RestoreSnapshotChecksTheGrid) {
  Cut(10.0f);
  doc.TakeSnapshot();
  // A top height that rounds to the same even value still fits.
  d.workpiece.matZ = 2004;
  ASSERT_TRUE(doc.CreateHeights(prompts));
  doc.RestoreSnapshot();
  EXPECT_FLOAT_EQ(d.workpiece.heights[0], 490.0f);

  // Re-dimensioned: the snapshot is discarded and the fresh workpiece stays.
  d.workpiece.matX = 200;
  ASSERT_TRUE(doc.CreateHeights(prompts));
  doc.RestoreSnapshot();
  EXPECT_TRUE(d.startHeights.empty());
  EXPECT_FLOAT_EQ(d.workpiece.heights[0], 501.0f);
  EXPECT_EQ(d.workpieceUncut, 1);

  // Without a snapshot nothing happens.
  d.startMatX = d.workpiece.matX;
  doc.RestoreSnapshot();
  EXPECT_EQ(d.workpieceUncut, 1);
}

TEST_F(DocumentTest, EffectiveRangeResetFollowsItsState) {
  d.effectiveRange = {1, 2, 3, 4};
  doc.ResetEffectiveRange();
  EXPECT_EQ(d.effectiveRange, (std::array<int32_t, 4>{0, 0, 0, 0}));
  d.effectiveRangeState = 1;
  doc.ResetEffectiveRange();
  EXPECT_EQ(d.effectiveRange, (std::array<int32_t, 4>{0, 0, 402, 302}));
}

TEST_F(DocumentTest, NewWorkpieceTakesTheDialogValues) {
  Cut(5.0f);
  doc.TakeSnapshot();
  d.workpiece.zoom = 2;
  d.effectiveRangeState = 1;
  prompts.dialogSteps.push_back([](WorkpieceSetupValues& v) {
    v.materialSizeX = 20.0f;
    v.materialSizeY = 10.0f;
    v.materialSizeZ = 5.0f;
    v.toolKind = kBallEndMill;
    v.originX = 1.5f;
    return kDialogOk;
  });
  EXPECT_EQ(doc.NewWorkpiece(prompts), kDialogOk);
  EXPECT_TRUE(prompts.questions.empty());  // not modified: nothing to ask
  ASSERT_EQ(prompts.dialogInputs.size(), 1u);
  const WorkpieceSetupValues& shown = prompts.dialogInputs[0];
  EXPECT_FLOAT_EQ(shown.materialSizeX, 40.0f);
  EXPECT_EQ(shown.scale, 4);
  EXPECT_EQ(shown.resolutionChoice, 0);
  EXPECT_EQ(d.workpiece.matX, 202);
  EXPECT_EQ(d.workpiece.matY, 102);
  EXPECT_EQ(d.workpiece.matZ, 200);
  EXPECT_EQ(d.workpiece.zoom, 1);
  EXPECT_EQ(d.effectiveRange, (std::array<int32_t, 4>{0, 0, 202, 102}));
  EXPECT_FLOAT_EQ(d.workpiece.heights[0], 50.0f);
  EXPECT_EQ(d.profile.toolKind, kBallEndMill);
  EXPECT_FLOAT_EQ(d.profile.originX, 1.5f);
  EXPECT_TRUE(d.startHeights.empty());
  EXPECT_EQ(d.workpieceUncut, 1);
}

TEST_F(DocumentTest, NewWorkpieceWithUnchangedGridKeepsTheZoom) {
  d.workpiece.zoom = 2;
  d.workpiece.matZ = 800;  // what the 20 mm thickness gives
  Cut(5.0f);
  prompts.dialogSteps.push_back([](WorkpieceSetupValues&) { return kDialogOk; });
  EXPECT_EQ(doc.NewWorkpiece(prompts), kDialogOk);
  EXPECT_EQ(d.workpiece.zoom, 2);
  EXPECT_FLOAT_EQ(d.workpiece.heights[0], 400.0f);  // fresh at zoom 2

  // The stored thickness of the start differs from the 20 mm of the dialog: a new grid.
  d.workpiece.matZ = 2000;
  prompts.dialogSteps.push_back([](WorkpieceSetupValues&) { return kDialogOk; });
  EXPECT_EQ(doc.NewWorkpiece(prompts), kDialogOk);
  EXPECT_EQ(d.workpiece.zoom, 1);
  EXPECT_FLOAT_EQ(d.workpiece.heights[0], 200.0f);
}

TEST_F(DocumentTest, NewWorkpieceResolutionChoice) {
  prompts.dialogSteps.push_back([](WorkpieceSetupValues& v) {
    v.resolutionChoice = 1;
    return kDialogOk;
  });
  EXPECT_EQ(doc.NewWorkpiece(prompts), kDialogOk);
  EXPECT_EQ(d.profile.resolution, 2540);
  EXPECT_EQ(d.workpiece.matX, 1002);
  EXPECT_EQ(d.workpiece.matZ, 2000);

  d.profile.resolution = 600;
  prompts.dialogSteps.push_back([](WorkpieceSetupValues& v) { return v.resolutionChoice == 2 ? kDialogOk : 0; });
  EXPECT_EQ(doc.NewWorkpiece(prompts), kDialogOk);
  EXPECT_EQ(d.profile.resolution, 600);
}

TEST_F(DocumentTest, NewWorkpieceAsksAboutUnsavedChanges) {
  struct Case {
    const char* what;
    SaveChangesAnswer answer;
    bool saveWorks;
    int32_t result;
    size_t dialogs;
  };
  const Case cases[] = {
      {"cancel", SaveChangesAnswer::kCancel, false, kDialogCancel, 0},
      {"save fails", SaveChangesAnswer::kYes, false, kDialogCancel, 0},
      {"saved", SaveChangesAnswer::kYes, true, kDialogOk, 1},
      {"discarded", SaveChangesAnswer::kNo, false, kDialogOk, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedPrompts script;
    script.saveAnswers.push_back(c.answer);
    script.saveResults.push_back(c.saveWorks);
    script.dialogSteps.push_back([](WorkpieceSetupValues& v) {
      v.materialSizeX = 20.0f;
      return kDialogOk;
    });
    d.modified = true;
    d.title = "part.prn";
    d.pathName.clear();
    d.profile.materialSizeX = 40.0f;
    ASSERT_TRUE(doc.CreateHeights(script));
    d.workpiece.matX = 402;
    EXPECT_EQ(doc.NewWorkpiece(script), c.result);
    ASSERT_EQ(script.questions.size(), 1u);
    EXPECT_EQ(script.questions[0], "Save changes to part.prn?");
    EXPECT_EQ(script.dialogInputs.size(), c.dialogs);
    EXPECT_EQ(d.modified, c.result != kDialogOk);
    EXPECT_EQ(d.workpiece.matX, c.result == kDialogOk ? 202 : 402);
  }
}

// A workpiece beyond the grid limit (40002 x 40002 cells) or with a side of 0 shows its
// message and the dialog again with what the user typed; the previous workpiece stays
// meanwhile, so Cancel ends the flow with it.
TEST_F(DocumentTest, NewWorkpieceRepeatsTheDialogWithTheTypedValuesUntilTheWorkpieceFits) {
  const std::string beyondLimit =
      "A workpiece of 40002 x 40002 cells is larger than the largest grid of 268435456 cells (2^28).\n"
      "At this resolution and scale a block of up to 409.58 x 409.58 mm fits; 1000 x 1000 mm fits at the scale 1/3.";
  const auto tooLarge = [](WorkpieceSetupValues& v) {
    v.materialSizeX = 1000.0f;
    v.materialSizeY = 1000.0f;
    v.scale = 1;
    return kDialogOk;
  };
  const auto flat = [](WorkpieceSetupValues& v) {
    EXPECT_FLOAT_EQ(v.materialSizeX, 1000.0f);  // as typed, though refused
    EXPECT_EQ(v.scale, 1);
    v.scale = 4;
    v.materialSizeZ = 0.0f;
    return kDialogOk;
  };
  const auto fits = [](WorkpieceSetupValues& v) {
    EXPECT_FLOAT_EQ(v.materialSizeX, 1000.0f);
    EXPECT_FLOAT_EQ(v.materialSizeZ, 0.0f);
    EXPECT_EQ(v.scale, 4);
    v.materialSizeX = 20.0f;
    v.materialSizeY = 30.0f;
    v.materialSizeZ = 20.0f;
    return kDialogOk;
  };
  const auto cancel = [](WorkpieceSetupValues& v) {
    EXPECT_FLOAT_EQ(v.materialSizeX, 1000.0f);
    return kDialogCancel;
  };
  const struct {
    const char* what;
    std::vector<std::function<int32_t(WorkpieceSetupValues&)>> steps;
    int32_t result;
    std::vector<std::string> messages;
    int32_t matX;
  } cases[] = {
      {"then one that fits",
       {tooLarge, flat, fits},
       kDialogOk,
       {beyondLimit, "The workpiece size 1000 x 1000 x 0 mm is not possible: each side must be above 0 mm."},
       202},
      {"then cancel", {tooLarge, cancel}, kDialogCancel, {beyondLimit}, 402},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemorySettingsStore fresh;
    CKelvoraDoc document(fresh);
    Cut(0.0f);
    ScriptedPrompts script;
    for (const auto& step : c.steps) script.dialogSteps.push_back(step);
    document.EditData().workpiece.heights[5] = 3.0f;
    const DocumentData before = document.data();
    EXPECT_EQ(document.NewWorkpiece(script), c.result);
    EXPECT_EQ(script.dialogInputs.size(), c.steps.size());
    EXPECT_EQ(script.messages, c.messages);
    EXPECT_EQ(document.data().workpiece.matX, c.matX);
    if (c.result == kDialogCancel) {
      EXPECT_EQ(document.data().workpiece.heights, before.workpiece.heights);
      EXPECT_EQ(document.data().profile, before.profile);
      EXPECT_EQ(document.data().workpiece.scale, before.workpiece.scale);
    }
  }
}

// Without any workpiece (the first one could not be allocated) Cancel cannot end the flow.
TEST_F(DocumentTest, NewWorkpieceWithoutAnyWorkpieceWaitsForOneThatFits) {
  d.workpiece.heights = {};
  prompts.dialogSteps.push_back([](WorkpieceSetupValues&) { return kDialogCancel; });
  prompts.dialogSteps.push_back([](WorkpieceSetupValues&) { return kDialogOk; });
  EXPECT_EQ(doc.NewWorkpiece(prompts), kDialogOk);
  EXPECT_EQ(prompts.dialogInputs.size(), 2u);
  EXPECT_TRUE(d.workpiece.HasHeights());
}

TEST_F(DocumentTest, NewWorkpieceCancelChangesNothing) {
  Cut(5.0f);
  const DocumentData before = d;
  prompts.dialogSteps.push_back([](WorkpieceSetupValues& v) {
    v.materialSizeX = 20.0f;
    return kDialogCancel;
  });
  EXPECT_EQ(doc.NewWorkpiece(prompts), kDialogCancel);
  EXPECT_EQ(d.profile, before.profile);
  EXPECT_EQ(d.workpiece.heights, before.workpiece.heights);
}

TEST_F(DocumentTest, SaveQuestionNamesThePathOrUntitled) {
  d.modified = true;
  doc.SaveModified(prompts);
  d.pathName = "/work/a.kvd";
  doc.SaveModified(prompts);
  ASSERT_EQ(prompts.questions.size(), 2u);
  EXPECT_EQ(prompts.questions[0], "Save changes to Untitled?");
  EXPECT_EQ(prompts.questions[1], "Save changes to /work/a.kvd?");
}

TEST_F(DocumentTest, TitleAndPathForTheSaveDialog) {
  struct Case {
    const char* title;
    const char* docName;
    const char* newTitle;
    const char* path;
  };
  const Case cases[] = {
      {"part.prn", "", "part.prn", "part.kvd"},
      {"a.b.prn", "", "a.b.prn", "a.b.kvd"},
      {"plain", "", "plain", "plain.kvd"},
      {"part.prn", "Bracket.dxf", "Bracket.dxf", "Bracket.kvd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    d.title = c.title;
    d.profile.docName = c.docName;
    doc.UpdateTitleAndPath();
    EXPECT_EQ(d.title, c.newTitle);
    EXPECT_EQ(d.pathName, c.path);
  }
}

TEST_F(DocumentTest, NewDocumentStepKeepsWorkpieceAndToolPath) {
  d.modified = true;
  d.pathName = "/x/y.prn";
  d.toolPathBuffer = {'I', 'N', ';'};
  Cut(1.0f);
  doc.OnNewDocument();
  EXPECT_FALSE(d.modified);
  EXPECT_TRUE(d.pathName.empty());
  EXPECT_EQ(d.toolPathBuffer.size(), 3u);
  EXPECT_FLOAT_EQ(d.workpiece.heights[0], 499.0f);
}

TEST_F(DocumentTest, NoiseModes) {
  const float top = 500.0f;
  // a * 32767: 0.01 mm in dots at 1016 steps per inch and scale 4 is 0.1 dot.
  const float most = 1016.0f / (4.0f * 83228176.0f) * 32767.0f;
  EXPECT_NEAR(most, 0.1f, 1e-6f);

  doc.AddNoise(0, 1);
  EXPECT_EQ(d.revision, 0u);
  EXPECT_FLOAT_EQ(d.workpiece.heights[7], top);

  doc.AddNoise(1, 1);
  EXPECT_EQ(d.revision, 1u);
  double sum = 0;
  for (float h : d.workpiece.heights) {
    ASSERT_GE(h, top);
    ASSERT_LE(h, top + most * 1.0001f);
    sum += h - top;
  }
  EXPECT_GT(sum, 0.0);

  // The same seed gives the same roughening.
  MemorySettingsStore other;
  CKelvoraDoc twin(other);
  twin.AddNoise(1, 1);
  EXPECT_EQ(twin.data().workpiece.heights, d.workpiece.heights);

  for (int32_t mode : {2, 3}) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(doc.CreateHeights(prompts));
    doc.AddNoise(mode, 12345);
    double change = 0;
    for (float h : d.workpiece.heights) {
      ASSERT_TRUE(mode == 2 ? h <= top : h >= top);
      change += h - top;
    }
    EXPECT_NE(change, 0.0);
  }
}

// A configuration's zoom and resolution may multiply beyond 32 bits.
TEST_F(DocumentTest, NoiseScaleIsFormedIn64Bits) {
  d.workpiece.zoom = 1 << 20;
  d.profile.resolution = 2540;
  doc.AddNoise(1, 1);
  for (float h : d.workpiece.heights) ASSERT_TRUE(std::isfinite(h) && h >= 500.0f);
}

// The even top height of a thickness near the int32 limit saturates instead of overflowing.
TEST(EvenTopHeightTest, LargeThicknessSaturates) {
  EXPECT_EQ(EvenTopHeight(2000, 4), 502);
  EXPECT_EQ(EvenTopHeight(std::numeric_limits<int32_t>::max(), 1), std::numeric_limits<int32_t>::max() & ~1);
}

TEST_F(DocumentTest, NoiseOnANarrowGridDoesNotDivideByZero) {
  d.workpiece.matX = 2;
  d.workpiece.matY = 2;
  ASSERT_TRUE(doc.CreateHeights(prompts));
  doc.AddNoise(2, 1);
  EXPECT_EQ(d.workpiece.heights, std::vector<float>(4, 500.0f));
  store.SetInt("SECRET", "NOISE", 1);
  doc.AddNoise(store);
  EXPECT_GE(d.workpiece.heights[0], 500.0f);
}

}  // namespace
}  // namespace kelvora
